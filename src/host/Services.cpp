/*
 * Holds the single Services object, built on the first call.
 */
#include "Services.h"

namespace document {

Services& services() {
    static Services registry;
    return registry;
}

}  // namespace document
