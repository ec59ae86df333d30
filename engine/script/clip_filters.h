#pragma once
// MovieClip.filters: the display object's filter list as new flash.filters
// objects, and script filter objects made into a list it draws. Values pass
// through the stored form (angles in radians, fixed-point blurs and
// strengths, byte alphas), so what reads back is what the reference keeps.
#include <optional>
#include <vector>

#include "engine/avm1/globals/filters.h"
#include "swf/records/filter.h"

namespace engine::script {

avm1::filters::FilterData FilterDataOf(const swf::Filter& filter);
// A displacement map keeps its figures but not its map bitmap.
std::optional<swf::Filter> StoredFilter(const avm1::filters::FilterData& data);

void InstallClipFilters(avm1::Vm& vm, avm1::Object* clipProto);

}  // namespace engine::script
