// The scene-graph peer: the sprite scenes in a QGraphicsView, one
// QGraphicsPixmapItem per layer (keyed pixels made transparent up front, the
// soft sprites' premultiplied pixels as they are), in
// the same z order and at the same places, the view shown as a top-level
// window of the control's client size.
//
// What is timed, and why it is the fair match:
// - A drag step moves the dragged sprite's item by the same 3 pixels and
//   lets the event loop run. The scene reports the change, the view turns it
//   into its own update region (its default minimal viewport update: the
//   item's old and new bounding rectangles) and repaints only that into the
//   window's backing store, finding the items through its index. That is
//   the view's own damage machinery deciding what it repaints, and it ends
//   where ours ends: the changed pixels in the window's backing store, after
//   the same event processing.
// - Rendering the whole scene is the view painting its whole viewport into a
//   reused image (QWidget::render): every item through the same paint path,
//   the counterpart of Refresh composing the whole scene off-screen.
// Before timing, the pictures are compared pixel for pixel: the view's whole
// rendering with our surface after a Refresh, and after a drag step (and the
// step back) the view's backing store with our surface. A difference fails
// the benchmark.
#include "BenchQt.h"
#include "BenchRegistry.h"
#include "BenchScene.h"

#include "wndplatform.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <map>
#include <memory>
#include <string>

namespace quillane::bench {

namespace {

class ViewPeer
{
public:
    static ViewPeer& Of(Scene& scene);

    ViewPeer(Scene& scene, int nDraggedID);
    // Moves the dragged item by dx, alternately right and back, and lets Qt
    // repaint what the view finds changed.
    void MoveAlternately(int dx);
    void RenderWhole() { m_view.QWidget::render(&m_whole); }
    const QImage& Whole() const { return m_whole; }
    // What the view's window shows now.
    QImage Screen() const;

private:
    QGraphicsScene m_scene;
    QGraphicsView m_view;
    QGraphicsPixmapItem* m_dragged = nullptr;
    bool m_bRight = true;
    QImage m_whole;
};

std::map<const Scene*, std::unique_ptr<ViewPeer>>& Peers()
{
    static auto* peers = new std::map<const Scene*, std::unique_ptr<ViewPeer>>;
    return *peers;
}

ViewPeer& ViewPeer::Of(Scene& scene)
{
    std::unique_ptr<ViewPeer>& peer = Peers()[&scene];
    if (!peer)
        peer = std::make_unique<ViewPeer>(scene, DraggedSprite(static_cast<int>(scene.LayerIds().size()) - 1));
    return *peer;
}

ViewPeer::ViewPeer(Scene& scene, int nDraggedID)
    : m_whole(scene.Width(), scene.Height(), QImage::Format_RGB32)
{
    const int w = scene.Width();
    const int h = scene.Height();
    m_scene.setSceneRect(0, 0, w, h);
    qreal z = 0;
    for (const int nID : scene.LayerIds()) {
        CQuillaneLayer* pLayer = scene.Ctrl().FindLayer(nID);
        const QImage image =
            ImageOfLayer(pLayer->m_bitmap, pLayer->m_bTransparent, pLayer->m_crTransparent, pLayer->m_bPerPixelAlpha);
        QGraphicsPixmapItem* item = m_scene.addPixmap(QPixmap::fromImage(image));
        item->setPos(pLayer->m_ptPosition.x, pLayer->m_ptPosition.y);
        item->setZValue(z++);
        if (nID == nDraggedID)
            m_dragged = item;
    }
    // Scene coordinates are the view's pixels: no frame, no scroll bars, the
    // scene's corner at the view's corner.
    m_view.setScene(&m_scene);
    m_view.setFrameShape(QFrame::NoFrame);
    m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view.resize(w, h);
    m_view.show();
    quillane::wnd::PumpEvents();
}

void ViewPeer::MoveAlternately(int dx)
{
    m_dragged->moveBy(m_bRight ? dx : -dx, 0);
    m_bRight = !m_bRight;
    quillane::wnd::PumpEvents();
}

QImage ViewPeer::Screen() const
{
    QWindow* window = m_view.windowHandle();
    if (window == nullptr)
        return QImage();
    return window->screen()->grabWindow(window->winId(), 0, 0, m_view.width(), m_view.height()).toImage();
}

// The checks described at the top; empty when the pictures agree. Qt rounds
// its blends of soft pixels its own way: a colour byte may differ by one.
std::string Differences(Scene& scene, ViewPeer& peer, bool bAlpha)
{
    HBITMAP surface = quillane::wnd::GetWindowSurface(scene.Ctrl().GetSafeHwnd());
    const int tolerance = bAlpha ? 1 : 0;
    scene.Ctrl().Refresh();
    scene.Update();
    peer.RenderWhole();
    if (!SamePicture(peer.Whole(), surface, tolerance))
        return "the view's whole picture differs from the control's";
    const int nID = DraggedSprite(static_cast<int>(scene.LayerIds().size()) - 1);
    scene.Press(nID);
    std::string found;
    for (const char* step : {"a drag step", "the step back"}) {
        scene.MoveAlternately(3);
        scene.Update();
        peer.MoveAlternately(3);
        if (found.empty() && !SamePicture(peer.Screen(), surface, tolerance))
            found = std::string("after ") + step + " the view shows another picture than the control";
    }
    scene.Release();
    return found;
}

bool Checked(benchmark::State& state, Scene& scene, ViewPeer& peer, bool bAlpha)
{
    static std::map<const Scene*, std::string> verdicts;
    auto it = verdicts.find(&scene);
    if (it == verdicts.end())
        it = verdicts.emplace(&scene, Differences(scene, peer, bAlpha)).first;
    if (!it->second.empty())
        state.SkipWithError(it->second.c_str());
    return it->second.empty();
}

void BM_ViewDragStep(benchmark::State& state, int n, int w, int h, bool bAlpha)
{
    Scene& scene = Scene::Sprites(n, w, h, bAlpha);
    ViewPeer& peer = ViewPeer::Of(scene);
    if (!Checked(state, scene, peer, bAlpha))
        return;
    for (auto _ : state)
        peer.MoveAlternately(3);
}

void BM_ViewRender(benchmark::State& state, int n, int w, int h, bool bAlpha)
{
    Scene& scene = Scene::Sprites(n, w, h, bAlpha);
    ViewPeer& peer = ViewPeer::Of(scene);
    if (!Checked(state, scene, peer, bAlpha))
        return;
    for (auto _ : state) {
        peer.RenderWhole();
        benchmark::DoNotOptimize(peer.Whole().constBits());
    }
}

} // namespace

void DestroyViewPeers()
{
    Peers().clear();
}

void RegisterViewPeerBenchmarks()
{
    const ClientSize s = SpriteClientSize();
    const std::string size = SizeName(s.w, s.h);
    for (const bool bAlpha : {false, true})
        for (const int n : SpriteCounts()) {
            const std::string name = SpriteSceneName(n, bAlpha);
            Configure(benchmark::RegisterBenchmark((name + "ViewDragStep/" + size).c_str(), BM_ViewDragStep, n, s.w,
                                                   s.h, bAlpha));
            Configure(benchmark::RegisterBenchmark((name + "ViewRender/" + size).c_str(), BM_ViewRender, n, s.w, s.h,
                                                   bAlpha));
        }
}

} // namespace quillane::bench
