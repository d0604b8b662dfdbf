// Every picture of the demo and of the example of alpha layers, each drawn
// by its own function.
#pragma once

#include "raster.h"

#include <string>
#include <vector>

namespace picgen {

// Key colours of the small pictures.
constexpr Rgb kOrange{255, 153, 0};
constexpr Rgb kMagenta{255, 0, 255};

// Where the demo places the small pictures, in client pixels.
struct Placement
{
    int x, y;
};
constexpr Placement kFigureAt{200, 210};
constexpr Placement kChainsawAt{150, 230};
constexpr Placement kSunglassesAt{210, 222};
constexpr Placement kHatAt{207, 197};

// A rectangle of a small picture where key pixels enclosed by the object are
// meant to be see-through (x0, y0 included, x1, y1 excluded).
struct SeeThrough
{
    int x0, y0, x1, y1;
};

struct KeyedPicture
{
    std::string file;
    Image image;
    Rgb key;
    std::vector<SeeThrough> holes; // enclosed key pixels allowed only here
    bool anyHoles = false;         // enclosed key pixels allowed everywhere
};

// Photographs, 400 x 300. quality is the number of samples per pixel side.
Image drawValleyOfFire(int quality);
Image drawHurricaneAftermath(int quality);

// Small pictures with their key colours.
KeyedPicture drawTobbin();
KeyedPicture drawChameleonTobbin();
KeyedPicture drawCowboyHat();
KeyedPicture drawChainsaw();
KeyedPicture drawSunglasses();

// The application icon: a 32 x 32 and a 16 x 16 image.
std::vector<IconImage> drawIcon();

// The pictures of the example of alpha layers: a photograph, 480 x 320, and
// soft sprites with straight alpha and a transparent margin all round.
Image drawLakeside(int quality);
RgbaImage drawGlassOrb(); // 96 x 108, see-through glass and a soft shadow
RgbaImage drawLeaf();     // 104 x 88, a soft edge and a drop shadow
RgbaImage drawCloud();    // 144 x 92, soft all over
RgbaImage drawPebble();   // 76 x 60, opaque, with a contact shadow

} // namespace picgen
