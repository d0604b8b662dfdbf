// quillane_bench: the control's speed at three client sizes beside one
// memcpy of a frame, QPainter composing the same scene and a QGraphicsView
// showing the sprite scenes. After the usual report it prints nine ratios,
// from the medians (and the minima) of the repetitions, at 3840 x 2160 but
// where a size is named:
//   drag step of the chainsaw / memcpy of one frame  (the slower of live and outline)
//   Refresh / QPainter composing the demo's scene, at each of the three sizes
//   region building / one reading pass over the same 1920 x 1080 picture
//   drag step among 1000 sprites / QGraphicsView's step for the same move
//   Refresh of 1000 sprites / QGraphicsView rendering them whole
//   the same two for 1000 soft sprites with per-pixel alpha
// and then, at every client size, AlphaBlend of a premultiplied layer against
// pixman's OVER and QPainter's SourceOver doing the same blend.
#include "BenchRegistry.h"
#include "BenchScene.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quillane::bench {

namespace {

double Min(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

// The console report, also keeping each benchmark's median and minimum (or
// its single result when it ran once).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Times
    {
        double median = 0;
        double min = 0;
    };
    std::map<std::string, Times> times;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.str();
            const std::string suffix = "/real_time";
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.resize(name.size() - suffix.size());
            const double t = run.GetAdjustedRealTime();
            Times& entry = times[name];
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                entry.median = t;
                entry.min = t;
            } else if (run.aggregate_name == "median") {
                entry.median = t;
            } else if (run.aggregate_name == "min") {
                entry.min = t;
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    const Times* Find(const std::string& name) const
    {
        auto it = times.find(name);
        return it == times.end() || it->second.median <= 0 ? nullptr : &it->second;
    }

    void PrintRatio(const char* what, const std::vector<std::string>& numerators, const std::string& denominator,
                    double goal) const
    {
        const Times* den = Find(denominator);
        const Times* num = nullptr;
        std::string which;
        for (const std::string& name : numerators) {
            const Times* t = Find(name);
            if (t != nullptr && (num == nullptr || t->median > num->median)) {
                num = t;
                which = name;
            }
        }
        if (num == nullptr || den == nullptr) {
            std::printf("%-48s n/a (not measured in this run)\n", what);
            return;
        }
        const double median = num->median / den->median;
        const double min = num->min / den->min;
        std::printf("%-48s %5.2f (minima %5.2f), goal <= %4.2f: %s   [%s / %s]\n", what, median, min, goal,
                    median <= goal ? "met" : "NOT MET", which.c_str(), denominator.c_str());
    }
};

} // namespace

benchmark::internal::Benchmark* Configure(benchmark::internal::Benchmark* b)
{
    return b->UseRealTime()->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Min);
}

} // namespace quillane::bench

int main(int argc, char** argv)
{
    using namespace quillane::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    RegisterPeerBenchmarks();
    RegisterViewPeerBenchmarks();
    RegisterControlBenchmarks();
    RegisterAlphaBlendBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios (median of the repetitions, minima in brackets), at 3840 x 2160 unless named:\n");
    const std::string k4 = "3840x2160";
    const std::string sprites = "Sprites1000/";
    reporter.PrintRatio("drag step of the chainsaw / memcpy of one frame",
                        {"DragStep/live/" + k4, "DragStep/outline/" + k4}, "Memcpy/" + k4, 0.05);
    // The smallest size fits in the caches and shows the compute; the
    // goal holds at every size.
    for (const ClientSize& s : ClientSizes()) {
        const std::string size = SizeName(s.w, s.h);
        const std::string what = "Refresh / QPainter, demo's scene, " + size;
        reporter.PrintRatio(what.c_str(), {"Refresh/" + size}, "QPainterCompose/" + size, 0.5);
    }
    reporter.PrintRatio("region building / one reading pass", {"CreateLayerRegion/1920x1080"}, "ReadPass/1920x1080",
                        2.0);
    reporter.PrintRatio("drag step, 1000 sprites / QGraphicsView's", {sprites + "DragStep/" + k4},
                        sprites + "ViewDragStep/" + k4, 0.5);
    reporter.PrintRatio("Refresh, 1000 sprites / QGraphicsView whole", {sprites + "Refresh/" + k4},
                        sprites + "ViewRender/" + k4, 0.5);
    const std::string soft = SpriteSceneName(1000, true);
    reporter.PrintRatio("drag step, 1000 alpha sprites / QGraphicsView's", {soft + "DragStep/" + k4},
                        soft + "ViewDragStep/" + k4, 0.5);
    reporter.PrintRatio("Refresh, 1000 alpha sprites / QGraphicsView whole", {soft + "Refresh/" + k4},
                        soft + "ViewRender/" + k4, 0.5);

    std::printf("\nAlphaBlend of a premultiplied layer, at every size (median, minima in brackets):\n");
    for (const ClientSize& size : ClientSizes()) {
        const std::string name = SizeName(size.w, size.h);
        reporter.PrintRatio(("AlphaBlend / pixman's OVER, " + name).c_str(), {"AlphaBlend/" + name},
                            "PixmanOver/" + name, 1.0);
        reporter.PrintRatio(("AlphaBlend / QPainter's SourceOver, " + name).c_str(), {"AlphaBlend/" + name},
                            "QPainterSourceOver/" + name, 1.0);
    }

    DestroyViewPeers();
    Scene::DestroyAll();
    benchmark::Shutdown();
    return 0;
}
