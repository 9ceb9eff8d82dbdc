#include "document/check_text.h"

namespace quillem {

template CheckResult CheckText<CommonUtil>(std::u16string_view Text, const CommonUtil& checker);

}  // namespace quillem
