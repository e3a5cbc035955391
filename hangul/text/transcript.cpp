#include "hangul/text/text.h"

namespace hgl {
TranscriptState transcript;
}  // namespace hgl
