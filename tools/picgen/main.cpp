// quillane_picgen: draws the demo's pictures and icon and writes them into a folder.
//
//   quillane_picgen [--draft] [--preview PREVIEW_DIR] OUT_DIR
//   quillane_picgen [--draft] [--preview PREVIEW_DIR] --soft OUT_DIR
//   quillane_picgen [--draft] --photo valley|hurricane FILE.bmp
//
// OUT_DIR receives the seven BMP files, QuillaneDemo.ico and the icon's two
// images as icons/QuillaneDemo-32.png and icons/QuillaneDemo-16.png. Every picture is
// checked before it is written (size, key colour at pixel (1, 1), no key pixel
// enclosed by an object unless meant as see-through, no colour close to the key
// inside an object) and read back afterwards; any failure ends with exit code 1.
// --draft renders the photographs with one sample a pixel instead of nine.
// --preview also writes composites of the figure with its accessories at their
// demo positions over each photograph, and 4x enlargements of them.
// --photo renders just one photograph into FILE.bmp, to try out changes.
// --soft writes the pictures of the example of alpha layers instead: the
// photograph lakeside.png and the soft sprites orb.png, leaf.png, cloud.png
// and pebble.png, PNG files with straight alpha. Each sprite is checked (its
// size, a transparent margin, soft edges, an opaque body where it has one)
// and every file read back; --preview then writes the sprites over the
// photograph and, enlarged, over black and white, where a dark or light
// fringe would show.
#include "pictures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace picgen {

namespace {

// Counts every failed check and write of a run. It is read before the output files are written, so
// one bad picture holds all of them back, and again at the end for the exit code.
int g_failures = 0;

// Reports a problem and counts it but does not stop the run, so a caller must return by itself
// where its next step depends on what failed.
void fail(const std::string& file, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", file.c_str(), what.c_str());
    ++g_failures;
}

void checkSize(const std::string& file, const Image& img, int w, int h)
{
    if (img.w != w || img.h != h)
        fail(file, "size " + std::to_string(img.w) + "x" + std::to_string(img.h) + ", expected " + std::to_string(w) +
                       "x" + std::to_string(h));
}

// Squared, so limits compared with it must be squared as well; this saves the root.
int colourDistance2(Rgb a, Rgb b)
{
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Floods the background from the border first, then goes through all pixels once: object pixels
// must keep clear of the key, and key pixels the flood did not reach must lie in an allowed hole.
void checkKeyed(const KeyedPicture& p, int w, int h)
{
    const Image& img = p.image;
    checkSize(p.file, img, w, h);
    // Pixel (1, 1) exists only from 2 x 2 on.
    if (img.w < 2 || img.h < 2)
        return;
    // drawOver takes the key from pixel (1, 1) and not from p.key, so the two have to agree.
    if (!(img.at(1, 1) == p.key))
        fail(p.file, "pixel (1, 1) is not the key colour");

    // Key pixels reachable from the border are background; any other key
    // pixel is enclosed by the object and must lie in a see-through area.
    std::vector<uint8_t> outside(size_t(img.w) * img.h, 0);
    std::vector<std::pair<int, int>> todo;
    // Marks a pixel when it is pushed, not when it is popped, so each one enters the stack at most
    // once and the flood ends. The bounds test lets the loops below pass neighbours outside the
    // picture.
    auto seed = [&](int x, int y) {
        if (img.inside(x, y) && img.at(x, y) == p.key && !outside[size_t(y) * img.w + x]) {
            outside[size_t(y) * img.w + x] = 1;
            todo.push_back({x, y});
        }
    };
    for (int x = 0; x < img.w; ++x) {
        seed(x, 0);
        seed(x, img.h - 1);
    }
    for (int y = 0; y < img.h; ++y) {
        seed(0, y);
        seed(img.w - 1, y);
    }
    // Only the four direct neighbours are followed: a key pixel that touches the background just
    // at a corner counts as enclosed.
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        seed(x + 1, y);
        seed(x - 1, y);
        seed(x, y + 1);
        seed(x, y - 1);
    }
    int objectPixels = 0, enclosed = 0;
    std::string firstEnclosed;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Rgb c = img.at(x, y);
            // The limit is a distance of 48, compared squared as 2304. With the orange key (255,
            // 153, 0), the colour (235, 140, 20) gives 400 + 169 + 400 = 969 and fails, while a
            // colour exactly 48 away passes. Each such pixel is a failure of its own.
            if (!(c == p.key)) {
                ++objectPixels;
                // Anything this close to the key is a blended edge or a slip of colour.
                if (colourDistance2(c, p.key) < 48 * 48)
                    fail(p.file,
                         "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is almost the key colour");
                continue;
            }
            if (outside[size_t(y) * img.w + x] || p.anyHoles)
                continue;
            bool allowed = false;
            for (const SeeThrough& s : p.holes)
                allowed = allowed || (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1);
            // The count rises only for pixels outside the holes, and the old value is 0 just once,
            // so the text keeps the first such pixel in row order.
            if (!allowed && enclosed++ == 0)
                firstEnclosed = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    if (enclosed != 0)
        fail(p.file, std::to_string(enclosed) + " key pixel(s) inside the object, the first at " + firstEnclosed);
    // At least a tenth must be object: a 54 x 75 figure has 4050 pixels and needs 405.
    if (objectPixels < img.w * img.h / 10)
        fail(p.file, "the object is missing or tiny");
}

// Writes a picture and compares the file, read back, with the pixels in memory. The folder must
// exist already.
void writeChecked(const std::filesystem::path& dir, const std::string& file, const Image& img)
{
    const std::string path = (dir / file).string();
    // Returning here keeps the comparison from running on a file left by an earlier run.
    if (!writeBmp24(path, img)) {
        fail(file, "cannot write " + path);
        return;
    }
    Image back;
    std::string why;
    if (!readBmp24(path, back, why))
        fail(file, "read back: " + why);
    else if (back.w != img.w || back.h != img.h || back.px != img.px)
        fail(file, "read back: the pixels differ from what was drawn");
}

// Copies the pixels that differ from the one at (1, 1), with the picture's top left corner at
// `at`. What falls outside dst is dropped, so a placement may overlap the edge.
void drawOver(Image& dst, const KeyedPicture& p, Placement at)
{
    for (int y = 0; y < p.image.h; ++y)
        for (int x = 0; x < p.image.w; ++x) {
            const Rgb c = p.image.at(x, y);
            if (!(c == p.image.at(1, 1)) && dst.inside(at.x + x, at.y + y))
                dst.at(at.x + x, at.y + y) = c;
        }
}

// Repeats each source pixel k times both ways without smoothing, so single pixels stay visible.
// The rectangle is not clipped and must lie inside src. With x0 = 130, w = 140 and k = 4, output
// columns 0 to 3 read column 130 and column 559 reads 269.
Image enlarge(const Image& src, int x0, int y0, int w, int h, int k)
{
    Image out(w * k, h * k);
    for (int y = 0; y < h * k; ++y)
        for (int x = 0; x < w * k; ++x)
            out.at(x, y) = src.at(x0 + x / k, y0 + y / k);
    return out;
}

void writePreviews(const std::filesystem::path& dir, const Image& valley, const Image& hurricane,
                   const std::vector<KeyedPicture>& small)
{
    // small: tobbin, chameleon, chainsaw, sunglasses, hat (bottom to top as the demo stacks them).
    const Placement at[] = {kFigureAt, kFigureAt, kChainsawAt, kSunglassesAt, kHatAt};
    struct Scene
    {
        const char* name;
        const Image* photo;
        bool chameleon;
    };
    for (const Scene& s : {Scene{"valley", &valley, false}, Scene{"valley_chameleon", &valley, true},
                           Scene{"hurricane", &hurricane, false}, Scene{"hurricane_chameleon", &hurricane, true}}) {
        Image img = *s.photo;
        // The figure goes first, so that the accessories cover it.
        drawOver(img, small[s.chameleon ? 1 : 0], kFigureAt);
        for (int k = 2; k < 5; ++k)
            drawOver(img, small[size_t(k)], at[k]);
        writeBmp24((dir / (std::string("scene_") + s.name + ".bmp")).string(), img);
        // The window holds the figure and all accessories and ends exactly at the photograph's
        // lower edge, 180 + 120 = 300. Moving or growing it downwards would read outside the
        // picture.
        writeBmp24((dir / (std::string("zoom_") + s.name + ".bmp")).string(), enlarge(img, 130, 180, 140, 120, 4));
        // A fresh copy of the photograph, to show the figure's own edges without accessories over
        // them.
        Image bare = *s.photo;
        drawOver(bare, small[s.chameleon ? 1 : 0], kFigureAt);
        writeBmp24((dir / (std::string("bare_") + s.name + ".bmp")).string(), enlarge(bare, 180, 195, 90, 95, 4));
    }
    writeBmp24((dir / "photo_valley.bmp").string(), valley);
    writeBmp24((dir / "photo_hurricane.bmp").string(), hurricane);
    int k = 0;
    for (const KeyedPicture& p : small)
        writeBmp24((dir / ("small_" + std::to_string(k++) + ".bmp")).string(),
                   enlarge(p.image, 0, 0, p.image.w, p.image.h, 6));
}

Image iconPreview(const std::vector<IconImage>& icons)
{
    // Room for both images at six times their size with a gap of 8 between them: 192 + 8 + 96 =
    // 296 wide, the smaller one starting at x = 200. The ground colour shows wherever the icon is
    // transparent.
    Image out(32 * 6 + 16 * 6 + 8, 32 * 6, {0, 128, 128});
    int ox = 0;
    for (const IconImage& ic : icons) {
        for (int y = 0; y < ic.size * 6; ++y)
            for (int x = 0; x < ic.size * 6; ++x) {
                // Maps the enlarged pixel back to its row-major index: in the 32 pixel image, (13,
                // 7) comes from column 2 of row 1, which is index 34.
                size_t i = size_t(y / 6) * ic.size + x / 6;
                if (!ic.transparent[i])
                    out.at(ox + x, y) = standardPalette16()[ic.index[i]];
            }
        ox += ic.size * 6 + 8;
    }
    return out;
}

void usage()
{
    std::fprintf(stderr, "usage: quillane_picgen [--draft] [--preview PREVIEW_DIR] [--soft] OUT_DIR\n"
                         "       quillane_picgen [--draft] --photo valley|hurricane FILE.bmp\n");
}

struct SoftSprite
{
    std::string file;
    RgbaImage image;
    // The expected size, against which checkSoft holds the image.
    int w, h;
    bool opaqueBody; // mostly opaque inside its edge, else mostly see-through
};

// Sorts the pixels by alpha in one pass and then judges the counts. As covered is the sum of soft
// and opaque, the last two tests split sprites at about one third opaque.
void checkSoft(const SoftSprite& s)
{
    const RgbaImage& img = s.image;
    // The limits below are meant for a sprite of the right size, so a wrong size ends the check.
    if (img.w != s.w || img.h != s.h) {
        fail(s.file, "size " + std::to_string(img.w) + "x" + std::to_string(img.h) + ", expected " +
                         std::to_string(s.w) + "x" + std::to_string(s.h));
        return;
    }
    int border = 0, soft = 0, opaque = 0, covered = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t a = img.at(x, y).a;
            const bool bEdge = x == 0 || y == 0 || x == img.w - 1 || y == img.h - 1;
            border += bEdge && a != 0;
            soft += a > 0 && a < 255;
            opaque += a == 255;
            covered += a > 0;
        }
    if (border != 0)
        fail(s.file, std::to_string(border) + " pixel(s) of the margin are not transparent");
    // Asks for about as many soft pixels as the picture's outline is long: 408 for a sprite of 96
    // x 108.
    if (soft < 2 * (img.w + img.h))
        fail(s.file, "too few partly transparent pixels for a soft edge");
    if (covered < img.w * img.h / 8)
        fail(s.file, "the sprite is missing or tiny");
    // Of 900 covered pixels, a solid sprite needs at least 300 opaque ones, and a see-through
    // sprite, tested next, at least 600 soft ones.
    if (s.opaqueBody && opaque < covered / 3)
        fail(s.file, "the body is not opaque");
    if (!s.opaqueBody && soft < covered * 2 / 3)
        fail(s.file, "meant to be see-through");
}

// Without bAlpha the file holds no alpha and readPng fills in 255, so img must be opaque
// throughout or the comparison fails.
void writeCheckedPng(const std::filesystem::path& dir, const std::string& file, const RgbaImage& img, bool bAlpha)
{
    const std::string path = (dir / file).string();
    if (!writePng(path, img, bAlpha)) {
        fail(file, "cannot write " + path);
        return;
    }
    RgbaImage back;
    std::string why;
    if (!readPng(path, back, why))
        fail(file, "read back: " + why);
    else if (back.w != img.w || back.h != img.h || back.px != img.px)
        fail(file, "read back: the pixels differ from what was drawn");
}

RgbaImage opaqueOf(const Image& img)
{
    RgbaImage out(img.w, img.h);
    for (size_t i = 0; i < img.px.size(); ++i)
        out.px[i] = {img.px[i].r, img.px[i].g, img.px[i].b, 255};
    return out;
}

// Straight src over dst at (x0, y0), premultiplying as it goes.
void blendOver(RgbaImage& dst, const RgbaImage& src, int x0, int y0)
{
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            if (x0 + x < 0 || y0 + y < 0 || x0 + x >= dst.w || y0 + y >= dst.h)
                continue;
            // The destination's own alpha is ignored and the result is set to 255, so dst has to
            // be an opaque picture.
            const Rgba s = src.at(x, y);
            Rgba& d = dst.at(x0 + x, y0 + y);
            // Adding 127 rounds to the nearest value instead of down: 201 at alpha 128 over 100
            // gives 38428 / 255, about 150.7, and the result is 151. Alpha 0 leaves the ground as
            // it was and 255 replaces it.
            auto mixByte = [&](uint8_t sc, uint8_t dc) { return uint8_t((sc * s.a + dc * (255 - s.a) + 127) / 255); };
            d = {mixByte(s.r, d.r), mixByte(s.g, d.g), mixByte(s.b, d.b), 255};
        }
}

RgbaImage enlargeRgba(const RgbaImage& src, int k)
{
    RgbaImage out(src.w * k, src.h * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.at(x, y) = src.at(x / k, y / k);
    return out;
}

// Draws and checks everything before the first file is written, then returns the exit code.
// Previews come from the images in memory and are made even when a check has failed.
int runSoft(const std::filesystem::path& outDir, const std::filesystem::path& previewDir, int quality)
{
    std::error_code ec;
    // With ec the call does not throw; if the folder cannot be made, the writes into it fail and
    // are counted there.
    std::filesystem::create_directories(outDir, ec);
    const Image lakeside = drawLakeside(quality);
    checkSize("lakeside.png", lakeside, 480, 320);
    const std::vector<SoftSprite> sprites = {{"orb.png", drawGlassOrb(), 96, 108, false},
                                             {"leaf.png", drawLeaf(), 104, 88, true},
                                             {"cloud.png", drawCloud(), 144, 92, false},
                                             {"pebble.png", drawPebble(), 76, 60, true}};
    for (const SoftSprite& s : sprites)
        checkSoft(s);
    if (g_failures == 0) {
        writeCheckedPng(outDir, "lakeside.png", opaqueOf(lakeside), false);
        for (const SoftSprite& s : sprites)
            writeCheckedPng(outDir, s.file, s.image, true);
    }
    if (!previewDir.empty()) {
        std::filesystem::create_directories(previewDir, ec);
        RgbaImage scene = opaqueOf(lakeside);
        // Top left corners, matched to `sprites` by index; a new sprite needs an entry here too.
        const int at[][2] = {{60, 150}, {230, 200}, {300, 40}, {160, 250}};
        for (size_t k = 0; k < sprites.size(); ++k)
            blendOver(scene, sprites[k].image, at[k][0], at[k][1]);
        writePng((previewDir / "soft_scene.png").string(), scene, false);
        // Composes each sprite at its own size first and enlarges afterwards, so the blended edge
        // pixels become plain blocks. The ground is part of the name, as in soft_0_leaf.png and
        // soft_255_leaf.png.
        for (const SoftSprite& s : sprites)
            for (const uint8_t ground : {uint8_t(0), uint8_t(255)}) {
                RgbaImage over(s.w, s.h);
                for (Rgba& p : over.px)
                    p = {ground, ground, ground, 255};
                blendOver(over, s.image, 0, 0);
                writePng((previewDir / ("soft_" + std::to_string(ground) + "_" + s.file)).string(),
                         enlargeRgba(over, 4), false);
            }
    }
    if (g_failures != 0) {
        std::fprintf(stderr, "quillane_picgen: %d problem(s)\n", g_failures);
        return 1;
    }
    return 0;
}

} // namespace

// Returns 0 on success, 1 when a picture fails a check or cannot be written, and 2 for a wrong
// command line, before anything is drawn.
int run(int argc, char** argv)
{
    std::filesystem::path outDir, previewDir;
    std::string photo;
    bool bSoft = false;
    int quality = 3;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Options may come in any order. One that lacks its value, an unknown one, an empty
        // argument or a second folder falls through to the usage text.
        if (a == "--draft")
            quality = 1;
        else if (a == "--preview" && i + 1 < argc)
            previewDir = argv[++i];
        else if (a == "--photo" && i + 1 < argc)
            photo = argv[++i];
        else if (a == "--soft")
            bSoft = true;
        else if (!a.empty() && a[0] != '-' && outDir.empty())
            outDir = a;
        else {
            usage();
            return 2;
        }
    }
    if (outDir.empty()) {
        usage();
        return 2;
    }
    // Here outDir holds the path of the BMP file, not a folder. This mode comes before the others
    // and returns without the checks, so --soft and --preview have no effect on it.
    if (!photo.empty()) {
        if (photo != "valley" && photo != "hurricane") {
            std::fprintf(stderr, "quillane_picgen: --photo takes valley or hurricane\n");
            return 2;
        }
        Image img = photo == "valley" ? drawValleyOfFire(quality) : drawHurricaneAftermath(quality);
        return writeBmp24(outDir.string(), img) ? 0 : 1;
    }
    if (bSoft)
        return runSoft(outDir, previewDir, quality);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);

    const Image valley = drawValleyOfFire(quality);
    const Image hurricane = drawHurricaneAftermath(quality);
    checkSize("valley_of_fire.bmp", valley, 400, 300);
    checkSize("hurricane_aftermath.bmp", hurricane, 400, 300);

    // The order is fixed: `sizes`, the key test of small[0] and the indexes in writePreviews all
    // rely on it.
    std::vector<KeyedPicture> small = {drawTobbin(), drawChameleonTobbin(), drawChainsaw(), drawSunglasses(),
                                       drawCowboyHat()};
    const int sizes[][2] = {{54, 75}, {54, 75}, {65, 65}, {35, 27}, {45, 33}};
    for (size_t k = 0; k < small.size(); ++k)
        checkKeyed(small[k], sizes[k][0], sizes[k][1]);
    if (!(small[0].key == kOrange))
        fail(small[0].file, "the figure's key must be orange");

    const std::vector<IconImage> icons = drawIcon();
    if (icons.size() != 2 || icons[0].size != 32 || icons[1].size != 16)
        fail("QuillaneDemo.ico", "expected a 32 x 32 and a 16 x 16 image");
    for (const IconImage& ic : icons) {
        int opaque = 0;
        for (size_t i = 0; i < ic.index.size(); ++i) {
            opaque += ic.transparent[i] ? 0 : 1;
            if (ic.index[i] > 15)
                fail("QuillaneDemo.ico", "palette index out of range");
        }
        // At least a quarter must be drawn and at least one pixel left open: 256 to 1023 opaque
        // pixels for the 32 pixel image, 64 to 255 for the smaller one.
        if (opaque < ic.size * ic.size / 4 || opaque == ic.size * ic.size)
            fail("QuillaneDemo.ico",
                 "the " + std::to_string(ic.size) + " pixel image is nearly empty or has no see-through part");
    }

    // All checks of the drawings are done by now; failures from here on come from writing and
    // reading back.
    if (g_failures == 0) {
        writeChecked(outDir, "valley_of_fire.bmp", valley);
        writeChecked(outDir, "hurricane_aftermath.bmp", hurricane);
        for (const KeyedPicture& p : small)
            writeChecked(outDir, p.file, p.image);
        const std::string icoPath = (outDir / "QuillaneDemo.ico").string();
        std::vector<IconImage> back;
        std::string why;
        if (!writeIco4(icoPath, icons))
            fail("QuillaneDemo.ico", "cannot write " + icoPath);
        else if (!readIco4(icoPath, back, why))
            fail("QuillaneDemo.ico", "read back: " + why);
        else
            for (size_t k = 0; k < back.size() && k < icons.size(); ++k) {
                // Transparent pixels are compared as index 0, whatever index was drawn there: 7,
                // 12 with the second one transparent is expected back as 7, 0.
                std::vector<uint8_t> shown = icons[k].index;
                for (size_t i = 0; i < shown.size(); ++i)
                    shown[i] = icons[k].transparent[i] ? 0 : shown[i];
                if (back[k].index != shown || back[k].transparent != icons[k].transparent)
                    fail("QuillaneDemo.ico", "read back: image " + std::to_string(k) + " differs from what was drawn");
            }
        std::filesystem::create_directories(outDir / "icons", ec);
        for (const IconImage& ic : icons) {
            const std::string png = "QuillaneDemo-" + std::to_string(ic.size) + ".png";
            if (!writeIconPng((outDir / "icons" / png).string(), ic))
                fail(png, "cannot write it");
        }
    }
    // Uses the drawings in memory, so previews appear also when the checks kept the real files
    // from being written.
    if (!previewDir.empty()) {
        std::filesystem::create_directories(previewDir, ec);
        writePreviews(previewDir, valley, hurricane, small);
        writeBmp24((previewDir / "icon.bmp").string(), iconPreview(icons));
    }
    if (g_failures != 0) {
        std::fprintf(stderr, "quillane_picgen: %d problem(s)\n", g_failures);
        return 1;
    }
    return 0;
}

} // namespace picgen

int main(int argc, char** argv)
{
    return picgen::run(argc, argv);
}
