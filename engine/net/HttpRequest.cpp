/*
 * Decides whether a request succeeded; a 404 without a transfer error still fails.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

bool HttpRequest::succeeded() const {
    if (!done_ || !error_.empty()) return false;
    if (status_ >= 200 && status_ < 300) return true;
    return isFile_ && status_ == 0;
}

}  // namespace engine
