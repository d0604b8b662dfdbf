// The control as a keyboard and a screen reader meet it (KeyboardFocus.h).
#include "KeyboardFocus.h"

#include <algorithm>

namespace quillane::control {

namespace {

// A step along one axis from pos, cut so that the place stays an int.
long long StepInIntRange(long pos, long long step)
{
    return std::clamp<long long>(pos + step, INT_MIN, INT_MAX) - pos;
}

// Whether the layer's region, moved by (dx, dy), still holds a pixel of the
// client area.
bool RegionReachesInto(const CQuillaneLayer& layer, long long dx, long long dy, const RECT& rcClient)
{
    const WideRect moved = WideRect::Of(rcClient).Offset(-dx, -dy);
    if (!moved.FitsInt())
        return false;
    const RECT rc = moved.ToRect();
    return layer.m_rgn.RectInRegion(&rc) != FALSE;
}

} // namespace

std::vector<int> ShownLayers(const LayerStack& layers)
{
    std::vector<int> shown;
    for (int i = layers.GetUpperBound(); i >= 0; i--)
        if (IsShown(layers[i]))
            shown.push_back(i);
    return shown;
}

bool TakesKeyboardFocus(const CQuillaneLayer& layer, const RECT& rcClient)
{
    return IsShown(layer) && layer.m_bHasRegion && layer.m_rgn.RectInRegion(&rcClient) != FALSE;
}

std::vector<int> FocusOrder(const LayerStack& layers, const RECT& rcClient)
{
    std::vector<int> order;
    for (int i = layers.GetUpperBound(); i >= 0; i--)
        if (TakesKeyboardFocus(layers[i], rcClient))
            order.push_back(i);
    return order;
}

int PlaceInFocusOrder(const std::vector<int>& order, const LayerStack& layers, int nID)
{
    const auto at = std::find_if(order.begin(), order.end(), [&](int i) { return layers[i].m_nID == nID; });
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

RECT FocusFrame(const CQuillaneLayer& layer, const RECT& rcClient)
{
    const WideRect rc = LayerRect(layer);
    const WideRect around{rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1};
    const WideRect frame = around.CutTo(WideRect::Of(rcClient));
    return frame.Empty() ? RECT{0, 0, 0, 0} : frame.ToRect();
}

SIZE KeyStep(const CQuillaneLayer& layer, SIZE step, const RECT& rcClient)
{
    const long long dx = StepInIntRange(layer.m_ptPosition.x, step.cx);
    const long long dy = StepInIntRange(layer.m_ptPosition.y, step.cy);
    if (!layer.m_bHasRegion)
        return SIZE{static_cast<int>(dx), static_cast<int>(dy)};
    // The longest part of the step that keeps the region in reach, shortest
    // last: a step is a few pixels.
    const long long n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    for (long long k = n; k > 0; --k) {
        const long long kx = dx * k / n;
        const long long ky = dy * k / n;
        if (RegionReachesInto(layer, kx, ky, rcClient))
            return SIZE{static_cast<int>(kx), static_cast<int>(ky)};
    }
    return SIZE{0, 0};
}

} // namespace quillane::control
