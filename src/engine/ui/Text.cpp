#include "engine/ui/Text.h"

#include "engine/core/Inspector.h"

namespace kv {

void Text::Inspect(Inspector& in)
{
    Graphic::Inspect(in);
    in.Field("text", text);
    in.Field("fontSize", fontSize);
    in.Field("lineSpacing", lineSpacing);
    in.Field("bestFit", bestFit);
    in.Field("resizeTextMinSize", resizeTextMinSize);
    in.Field("resizeTextMaxSize", resizeTextMaxSize);
    in.Field("horizontalOverflow", horizontalOverflow);
    in.Field("verticalOverflow", verticalOverflow);
}

}  // namespace kv
