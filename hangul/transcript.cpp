/*
 * Holds the one shared sink pointer, which starts out null.
 */
#include "hangul/transcript.h"

TranscriptSink* g_transcript = nullptr;
