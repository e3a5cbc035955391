// Must not compile: the euro sign has no Johab or symbol code.
#include "hangul/text/text.h"

const char* text = "마음의 여행 €"_jh;
