#include "hangul/text/text.h"

TranscriptSink* g_transcript = nullptr;
