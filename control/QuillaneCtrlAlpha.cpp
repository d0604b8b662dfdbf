// The control's operations on layers with alpha and opacity (QuillaneCtrl.h):
// the settings by layer ID, and the loading of a picture file into a layer,
// premultiplied once.
#include "QuillaneCtrl.h"

#include "LayerAlpha.h"
#include "atlimage.h"

bool CQuillaneCtrl::SetLayerOpacity(int nID, int nOpacity)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    // An opacity out of range is refused, not clamped: 256 returns false and the layer keeps the
    // value it had.
    if (pLayer == nullptr || nOpacity < 0 || nOpacity > 255)
        return false;
    pLayer->m_nOpacity = nOpacity;
    return true;
}

int CQuillaneCtrl::GetLayerOpacity(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    // -1 lies outside 0 to 255, so an unknown ID can't be taken for a fully transparent layer,
    // which gives 0.
    return pLayer != nullptr ? pLayer->m_nOpacity : -1;
}

bool CQuillaneCtrl::SetLayerPerPixelAlpha(int nID, bool bPerPixelAlpha)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    if (pLayer == nullptr)
        return false;
    pLayer->m_bPerPixelAlpha = bPerPixelAlpha;
    // Only warns: the call returns true whatever the pixels turn out to be.
    quillane::control::WarnUnlessPremultiplied(*pLayer, "CQuillaneCtrl::SetLayerPerPixelAlpha");
    return true;
}

bool CQuillaneCtrl::IsLayerPerPixelAlpha(int nID)
{
    CQuillaneLayer* pLayer = FindLayer(nID);
    // An unknown ID gives false too, the same answer as a layer without per-pixel alpha.
    return pLayer != nullptr ? pLayer->m_bPerPixelAlpha : false;
}

HRESULT CQuillaneCtrl::LoadLayerImage(CQuillaneLayer& layer, LPCTSTR pszFileName)
{
    CImage image;
    const HRESULT hr = image.Load(pszFileName);
    // A failed load returns its own code before the layer is touched, so the layer keeps its
    // picture.
    if (FAILED(hr))
        return hr;
    return quillane::control::TakePicture(layer, image) ? S_OK : E_OUTOFMEMORY;
}

bool CQuillaneCtrl::LoadLayerImageFromResource(CQuillaneLayer& layer, HINSTANCE hInstance, UINT nIDResource)
{
    CImage image;
    // LoadFromResource returns nothing, so TakePicture's result is the only one the caller gets.
    image.LoadFromResource(hInstance, nIDResource);
    return quillane::control::TakePicture(layer, image);
}
