/*
 * Each set_events call replaces the whole listener set, including callbacks left empty.
 */
#include "platform/services/ads.h"

namespace plat {

AdService::~AdService() = default;

void AdService::set_events(AdEvents e) { events_ = std::move(e); }

}  // namespace plat
