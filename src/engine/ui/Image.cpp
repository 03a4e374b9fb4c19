#include "engine/ui/Image.h"

#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"

namespace kv {

float Image::fillAmount() const { return Mathf::Clamp01(fillAmount_); }
void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

// A script may have written the field directly; keep what others read within range.
void Image::LateUpdate() { fillAmount_ = fillAmount(); }

void Image::Inspect(Inspector& in)
{
    Graphic::Inspect(in);
    in.Field("sprite", sprite);
    in.Field("fillAmount", fillAmount_);
    in.Field("fillOrigin", fillOrigin);
    in.Field("fillClockwise", fillClockwise);
    in.Field("preserveAspect", preserveAspect);
}

}  // namespace kv
