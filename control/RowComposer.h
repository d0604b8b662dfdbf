// Row composition: the composite made a row at a time from the background
// and the sources of the visible layers (LayerSource.h), as drawing the
// layers bottom first would make it, each row cut to what can show of each
// layer. The rows way of RebuildComposite (LayerRaster.cpp) hands its
// sources here; the sources' kernels do the pixel work. Not part of the
// control's interface.
#pragma once

#include "LayerSource.h"

#include <cstdint>
#include <vector>

namespace quillane::control {

// Makes every row of `target` (a colour picture) from the background pixel
// and the sources, bottom first, all drawn onto that picture: the pixels are
// those of filling the background and drawing each source in turn.
void ComposeRows(const gdi::PixelAccess& target, const std::vector<LayerSource>& sources, std::uint32_t background);

} // namespace quillane::control
