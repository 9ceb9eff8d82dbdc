// StripTags with both settings: no tag but "<br>" survives, and stripping
// again changes nothing.
#include "document/strip_tags.h"
#include "fuzz_input.h"

using namespace quillem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = fuzz::Units(data, size);
    const std::u16string kept = StripTags(text, false);
    for (std::size_t at = kept.find(u'<'); at != std::u16string::npos; at = kept.find(u'<', at + 1))
        fuzz::Require(kept.compare(at, 4, u"<br>") == 0);
    fuzz::Require(StripTags(kept, false) == kept);

    const std::u16string removed = StripTags(text, true);
    fuzz::Require(removed.find(u'<') == std::u16string::npos);
    fuzz::Require(removed.size() <= text.size());
    return 0;
}
