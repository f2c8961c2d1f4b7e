/*
 * Builds record keys as "ID" plus the number, sign kept: -1 gives "ID-1".
 */
#include "model/RecordList.h"

namespace model {

std::string idKey(std::int64_t n) { return "ID" + std::to_string(n); }

}  // namespace model
