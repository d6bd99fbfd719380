/*
 * Each frame asks the view, if one is set, to place its tags.
 */
#include "table_view/SeatTags3d.h"

#include "table_view/AnimScript.h"

namespace tp {

void SeatTags3d::Update() {
    if (view != nullptr) view->LayoutTags3d();
}

}  // namespace tp
