// Must compile: every character of the literal has a Johab or symbol code.
#include "hangul/text/text.h"

const char* text = "마음의 여행 ♣ A-1"_jh;
