/*
 * Provides DirectDraw and Direct3D objects driven by a CDisplayAdapter value that lists drivers,
 * devices, modes and injected failures. A caller gets the adapter from LoadDisplayAdapter, lists
 * its drivers with DirectDrawEnumerateEx, creates a CDirectDraw with DirectDrawCreate, then asks
 * that object for a CDirect3D. The CDirect3D creates devices, viewports, lights and materials from
 * the same driver. CDirectDraw remembers the window, the cooperative flags and any display mode
 * set, and derives surface sizes and formats from that mode or from the desktop's. Most creating
 * calls check the adapter's faults first, so a test can make one call fail while the others
 * succeed.
 */
#include "platform/dx/DirectDraw.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------------------------
// The adapter
// ---------------------------------------------------------------------------------------------------------------------

namespace
{
/// The refreshes a second of a display mode that names none.
constexpr DWORD DEFAULT_REFRESH_HZ = 60;

/// The stand-in draws every frame in 16 or 32 bits; on a display of any other depth its surfaces use 32.
DDPIXELFORMAT SurfaceFormatOfMode(const DDSURFACEDESC2& mode)
{
    // Only an exact 16 keeps 16 bits: a 24-bit or 8-bit desktop gets 32-bit surfaces.
    const DWORD dwBits = mode.ddpfPixelFormat.dwRGBBitCount;
    return MakeRgbPixelFormat(dwBits == 16 ? 16 : 32);
}

DDSURFACEDESC2 MakeModeDesc(DWORD dwWidth, DWORD dwHeight, DWORD dwBits)
{
    DDSURFACEDESC2 d;
    d.dwSize = DDSURFACEDESC2_SIZE;
    d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
    d.dwWidth = dwWidth;
    d.dwHeight = dwHeight;
    // The pitch is whole bytes per row with no padding: 640 pixels at 16 bits give 1280 bytes.
    d.lPitch = static_cast<LONG>(dwWidth * dwBits / 8);
    d.dwRefreshRate = DEFAULT_REFRESH_HZ;
    d.ddpfPixelFormat = MakeRgbPixelFormat(dwBits);
    return d;
}

CDisplayAdapter& BuiltInAdapter()
{
    // Built on the first call and kept for the program's life, so every caller without an
    // installed adapter shares this one, with three sizes at two depths giving six modes.
    static CDisplayAdapter s_adapter =
        CDisplayAdapter::MakeSoftware(1024, 768, 32, {SIZE{640, 480}, SIZE{800, 600}, SIZE{1024, 768}});
    return s_adapter;
}

// The installed adapter: set by the window layer at start-up or by a test; the main thread only.
CDisplayAdapter* s_pAdapter = nullptr;
// Kept apart from the pointer so that an installed null (no adapter can be loaded) differs from
// nothing installed (the built-in adapter is returned).
bool s_bAdapterSet = false;
} // namespace

CDisplayAdapter CDisplayAdapter::MakeSoftware(DWORD dwDesktopWidth, DWORD dwDesktopHeight, DWORD dwDesktopBits,
                                              const std::vector<SIZE>& aModeSizes)
{
    CDisplayAdapter a;
    a.dwDesktopWidth = dwDesktopWidth;
    a.dwDesktopHeight = dwDesktopHeight;
    a.dwDesktopBits = dwDesktopBits;
    SAdapterDriver drv;
    drv.strDescription = "Display";
    drv.strName = "display";
    drv.ddHwCaps.dwSize = drv.ddHelCaps.dwSize = DDCAPS_SIZE;
    drv.ddHwCaps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
    SAdapterDevice dev;
    dev.guid = IID_IDirect3DRGBDevice;
    dev.strDescription = "Software rasterizer";
    dev.strName = "RGB Emulation";
    dev.ddHwDesc.dwSize = dev.ddHelDesc.dwSize = D3DDEVICEDESC_SIZE;
    dev.ddHelDesc.dwFlags = 0x7FF; // every field of the description is valid
    dev.ddHelDesc.dcmColorModel = D3DCOLOR_RGB;
    dev.ddHelDesc.dwDeviceRenderBitDepth = DDBD_16 | DDBD_32;
    dev.ddHelDesc.dwDeviceZBufferBitDepth = DDBD_16 | DDBD_32;
    dev.aZBufferFormats.push_back(MakeZBufferPixelFormat(16));
    dev.aZBufferFormats.push_back(MakeZBufferPixelFormat(32));
    drv.aDevices.push_back(dev);
    // Modes are listed with all 16-bit sizes first, then all 32-bit ones, each group in the order
    // of aModeSizes.
    for (const DWORD dwBits : {16u, 32u})
        for (const SIZE& s : aModeSizes)
            drv.aModes.push_back(MakeModeDesc(static_cast<DWORD>(s.cx), static_cast<DWORD>(s.cy), dwBits));
    a.aDrivers.push_back(drv);
    return a;
}

CDisplayAdapter* LoadDisplayAdapter() { return s_bAdapterSet ? s_pAdapter : &BuiltInAdapter(); }

void SetDisplayAdapter(CDisplayAdapter* pAdapter)
{
    s_pAdapter = pAdapter;
    s_bAdapterSet = true;
}

// Saves the flag as well as the pointer, so a scope that began with nothing installed ends by
// going back to the built-in adapter rather than to null; nested scopes must end in reverse order.
CDisplayAdapterScope::CDisplayAdapterScope(CDisplayAdapter* pAdapter)
    : m_pPrevious(s_pAdapter), m_bHadPrevious(s_bAdapterSet)
{
    SetDisplayAdapter(pAdapter);
}

CDisplayAdapterScope::~CDisplayAdapterScope()
{
    s_pAdapter = m_pPrevious;
    s_bAdapterSet = m_bHadPrevious;
}

HRESULT DirectDrawEnumerateEx(CDisplayAdapter* pAdapter, DriverEnumCallbackFn pfnCallback, void* pContext,
                              DWORD /*dwFlags*/)
{
    if (pAdapter == nullptr || pfnCallback == nullptr)
        return DDERR_INVALIDPARAMS;
    for (SAdapterDriver& drv : pAdapter->aDrivers)
    {
        // The callback gets a copy of the GUID, so changing it leaves the driver as it was; a
        // driver without a GUID is passed as null, and the monitor argument is always null.
        GUID guid = drv.guid;
        if (!pfnCallback(drv.bHasGuid ? &guid : nullptr, drv.strDescription.c_str(), drv.strName.c_str(), pContext,
                         nullptr))
            break;
    }
    return DD_OK;
}

HRESULT DirectDrawCreate(CDisplayAdapter* pAdapter, const GUID* pGuid, DirectDrawPtr* ppDD)
{
    if (pAdapter == nullptr || ppDD == nullptr)
        return DDERR_INVALIDPARAMS;
    for (const SAdapterDriver& drv : pAdapter->aDrivers)
    {
        // A null GUID picks the first driver that has none, otherwise the first driver with that
        // GUID; no match ends in DDERR_INVALIDPARAMS.
        const bool bMatch = pGuid == nullptr ? !drv.bHasGuid : (drv.bHasGuid && drv.guid == *pGuid);
        if (!bMatch)
            continue;
        // The object keeps raw pointers to the adapter and to this element of aDrivers, so the
        // adapter must outlive it and its driver list must not be resized meanwhile.
        if (drv.bCreateFails)
            return DDERR_GENERIC;
        *ppDD = std::make_shared<CDirectDraw>(pAdapter, &drv);
        return DD_OK;
    }
    return DDERR_INVALIDPARAMS;
}

// ---------------------------------------------------------------------------------------------------------------------
// DirectDraw
// ---------------------------------------------------------------------------------------------------------------------

CDirectDraw::CDirectDraw(CDisplayAdapter* pAdapter, const SAdapterDriver* pDriver)
    : m_pAdapter(pAdapter), m_pDriver(pDriver)
{
}

HRESULT CDirectDraw::QueryDirect3D(std::shared_ptr<CDirect3D>* ppD3D)
{
    if (ppD3D == nullptr)
        return DDERR_INVALIDPARAMS;
    // shared_from_this below requires this object to be owned by a shared_ptr, as DirectDrawCreate
    // makes it.
    if (m_pDriver->bNoDirect3D)
        return E_NOINTERFACE;
    // The Direct3D object keeps this DirectDraw object alive, as its interface would.
    *ppD3D = std::make_shared<CDirect3D>(shared_from_this());
    return DD_OK;
}

// Either pointer may be null to skip that set of caps; the call never fails.
HRESULT CDirectDraw::GetCaps(DDCAPS* pHwCaps, DDCAPS* pHelCaps) const
{
    if (pHwCaps != nullptr)
        *pHwCaps = m_pDriver->ddHwCaps;
    if (pHelCaps != nullptr)
        *pHelCaps = m_pDriver->ddHelCaps;
    return DD_OK;
}

HRESULT CDirectDraw::EnumDisplayModes(DWORD /*dwFlags*/, DDSURFACEDESC2* /*pTemplate*/, void* pContext,
                                      ModeCallbackFn pfnCallback)
{
    if (pfnCallback == nullptr)
        return DDERR_INVALIDPARAMS;
    for (const DDSURFACEDESC2& mode : m_pDriver->aModes)
    {
        // Each mode goes to the callback as a copy, and the flags and template are ignored, so
        // every mode is listed until the callback cancels.
        DDSURFACEDESC2 desc = mode;
        if (pfnCallback(&desc, pContext) == DDENUMRET_CANCEL)
            break;
    }
    return DD_OK;
}

HRESULT CDirectDraw::GetDisplayMode(DDSURFACEDESC2* pDesc) const
{
    // A zero width in m_mode means no mode was set, so the desktop's size and depth are reported
    // at the default 60 Hz: the built-in adapter gives 1024 x 768 at 32 bits with a pitch of 4096.
    if (pDesc == nullptr)
        return DDERR_INVALIDPARAMS;
    *pDesc = m_mode.dwWidth != 0
                 ? m_mode
                 : MakeModeDesc(m_pAdapter->dwDesktopWidth, m_pAdapter->dwDesktopHeight, m_pAdapter->dwDesktopBits);
    return DD_OK;
}

HRESULT CDirectDraw::SetCooperativeLevel(HWND hWnd, DWORD dwFlags)
{
    // An injected failure returns before anything is recorded, so the previous window and flags
    // stay.
    if (FAILED(m_pAdapter->faults.hrSetCooperativeLevel))
        return m_pAdapter->faults.hrSetCooperativeLevel;
    m_hWnd = hWnd;
    m_dwCoopFlags = dwFlags;
    // The window of an exclusive full screen shows the primary over the whole screen.
    if (m_pAdapter->pfnSetWindowFullScreen != nullptr && hWnd != nullptr)
        m_pAdapter->pfnSetWindowFullScreen(hWnd, (dwFlags & DDSCL_FULLSCREEN) != 0);
    // Leaving exclusive mode gives the desktop its own mode back.
    if (!(dwFlags & DDSCL_EXCLUSIVE) && m_mode.dwWidth != 0)
    {
        // Clearing m_mode makes GetDisplayMode, and so later primaries, fall back to the desktop's
        // size.
        m_mode = DDSURFACEDESC2{};
        if (m_pAdapter->pfnSetDisplayMode != nullptr && hWnd != nullptr)
            m_pAdapter->pfnSetDisplayMode(hWnd, 0, 0);
    }
    return DD_OK;
}

HRESULT CDirectDraw::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBits, DWORD dwRefreshRate, DWORD /*dwFlags*/)
{
    if (FAILED(m_pAdapter->faults.hrSetDisplayMode))
        return m_pAdapter->faults.hrSetDisplayMode;
    // A mode can only be set after an exclusive cooperative level; a zero size, or any depth other
    // than 8, 16, 24 or 32, is refused.
    if (!(m_dwCoopFlags & DDSCL_EXCLUSIVE) || dwWidth == 0 || dwHeight == 0 ||
        (dwBits != 8 && dwBits != 16 && dwBits != 24 && dwBits != 32))
        return DDERR_INVALIDMODE;
    m_mode = MakeModeDesc(dwWidth, dwHeight, dwBits);
    // The requested rate replaces the default 60 as given, 0 included.
    m_mode.dwRefreshRate = dwRefreshRate;
    if (m_pAdapter->pfnSetDisplayMode != nullptr && m_hWnd != nullptr)
        m_pAdapter->pfnSetDisplayMode(m_hWnd, dwWidth, dwHeight);
    return DD_OK;
}

HRESULT CDirectDraw::CreatePrimary(const DDSURFACEDESC2& desc, SurfacePtr* ppSurface)
{
    const SAdapterFaults& f = m_pAdapter->faults;
    // The back buffer count is used only when its flag is set; the triple-buffering fault applies
    // from two back buffers up.
    const DWORD dwBackBuffers = (desc.dwFlags & DDSD_BACKBUFFERCOUNT) ? desc.dwBackBufferCount : 0;
    if (FAILED(f.hrCreatePrimary))
        return f.hrCreatePrimary;
    if (dwBackBuffers >= 2 && FAILED(f.hrCreateTripleBuffered))
        return f.hrCreateTripleBuffered;
    // Windowed, the primary is the whole desktop; in exclusive mode it is the display mode that was set.
    DDSURFACEDESC2 mode;
    // Cannot fail here, since the pointer is never null.
    GetDisplayMode(&mode);
    const DWORD dwCaps = desc.ddsCaps.dwCaps | DDSCAPS_FRONTBUFFER;
    // An exclusive 640 x 480 mode at 16 bits gives a 16-bit 640 x 480 primary; a windowed 24-bit
    // desktop gives a 32-bit primary of the desktop's size.
    const DDPIXELFORMAT ddpf = SurfaceFormatOfMode(mode);
    SurfacePtr pPrimary = CDirectDrawSurface::Create(mode.dwWidth, mode.dwHeight, ddpf, dwCaps);
    if (pPrimary == nullptr)
        return DDERR_OUTOFVIDEOMEMORY;
    // The stand-in flips between the primary and one back buffer whatever the count: the frame is shown
    // at once, so a third buffer would only add latency.
    if (dwBackBuffers > 0 && (desc.ddsCaps.dwCaps & DDSCAPS_FLIP))
    {
        // The back buffer takes the requested caps without the primary flag, plus the back buffer
        // flag, and is attached so that flipping finds it; without DDSCAPS_FLIP none is made,
        // whatever the count.
        SurfacePtr pBack = CDirectDrawSurface::Create(
            mode.dwWidth, mode.dwHeight, ddpf, (desc.ddsCaps.dwCaps & ~DDSCAPS_PRIMARYSURFACE) | DDSCAPS_BACKBUFFER);
        if (pBack == nullptr)
            return DDERR_OUTOFVIDEOMEMORY;
        pPrimary->AddAttachedSurface(pBack);
    }
    if (m_pAdapter->pfnWindowOutput != nullptr && m_hWnd != nullptr)
        pPrimary->SetOutput(m_pAdapter->pfnWindowOutput(m_hWnd));
    // Only a weak reference is kept, so the primary dies with the caller's last reference and
    // GetGDISurface then reports DDERR_NOTFOUND.
    m_pPrimary = pPrimary;
    *ppSurface = pPrimary;
    return DD_OK;
}

HRESULT CDirectDraw::CreateSurface(DDSURFACEDESC2* pDesc, SurfacePtr* ppSurface)
{
    if (pDesc == nullptr || ppSurface == nullptr)
        return DDERR_INVALIDPARAMS;
    const DWORD dwCaps = pDesc->ddsCaps.dwCaps;
    // Primary requests skip the fault and size checks below and take their size from the display
    // mode.
    if (dwCaps & DDSCAPS_PRIMARYSURFACE)
        return CreatePrimary(*pDesc, ppSurface);
    const SAdapterFaults& f = m_pAdapter->faults;
    // Faults are checked before the width and height flags, so an injected failure wins even over
    // an incomplete description.
    if ((dwCaps & DDSCAPS_ZBUFFER) && FAILED(f.hrCreateZBuffer))
        return f.hrCreateZBuffer;
    if ((dwCaps & DDSCAPS_OFFSCREENPLAIN) && FAILED(f.hrCreateOffscreen))
        return f.hrCreateOffscreen;
    if (!(pDesc->dwFlags & DDSD_WIDTH) || !(pDesc->dwFlags & DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    DDPIXELFORMAT ddpf;
    // Without an explicit format, a surface gets the current mode's format by the same 16-or-32
    // rule as the primary.
    if (pDesc->dwFlags & DDSD_PIXELFORMAT)
        ddpf = pDesc->ddpfPixelFormat;
    else
    {
        DDSURFACEDESC2 mode;
        GetDisplayMode(&mode);
        ddpf = SurfaceFormatOfMode(mode);
    }
    // A format the device cannot draw or sample is refused, so that callers choosing one try the next.
    if (!CPixelLayout::IsSupported(ddpf))
        return DDERR_INVALIDPIXELFORMAT;
    SurfacePtr p = CDirectDrawSurface::Create(pDesc->dwWidth, pDesc->dwHeight, ddpf, dwCaps);
    if (p == nullptr)
        return DDERR_INVALIDPARAMS;
    // The source color key is applied only when its flag marks the description's key as valid.
    if (pDesc->dwFlags & DDSD_CKSRCBLT)
        p->SetColorKey(DDCKEY_SRCBLT, &pDesc->ddckCKSrcBlt);
    *ppSurface = p;
    return DD_OK;
}

HRESULT CDirectDraw::CreateClipper(DWORD /*dwFlags*/, std::shared_ptr<CDirectDrawClipper>* ppClipper)
{
    if (ppClipper == nullptr)
        return DDERR_INVALIDPARAMS;
    if (FAILED(m_pAdapter->faults.hrCreateClipper))
        return m_pAdapter->faults.hrCreateClipper;
    *ppClipper = std::make_shared<CDirectDrawClipper>();
    return DD_OK;
}

HRESULT CDirectDraw::GetGDISurface(SurfacePtr* ppSurface) const
{
    if (ppSurface == nullptr)
        return DDERR_INVALIDPARAMS;
    *ppSurface = m_pPrimary.lock();
    return *ppSurface ? DD_OK : DDERR_NOTFOUND;
}

// ---------------------------------------------------------------------------------------------------------------------
// Direct3D
// ---------------------------------------------------------------------------------------------------------------------

const SAdapterDevice* CDirect3D::FindAdapterDevice(const GUID& device) const
{
    // A linear search returns the first device with the GUID, as a pointer into the driver's
    // device list.
    for (const SAdapterDevice& d : m_pDD->GetDriver()->aDevices)
        if (d.guid == device)
            return &d;
    return nullptr;
}

HRESULT CDirect3D::EnumDevices(DeviceCallbackFn pfnCallback, void* pContext) const
{
    if (pfnCallback == nullptr)
        return DDERR_INVALIDPARAMS;
    for (const SAdapterDevice& d : m_pDD->GetDriver()->aDevices)
    {
        GUID guid = d.guid;
        // Copies are passed so that a callback editing the descriptions leaves the driver's own
        // untouched.
        D3DDEVICEDESC hw = d.ddHwDesc, hel = d.ddHelDesc;
        if (pfnCallback(&guid, d.strDescription.c_str(), d.strName.c_str(), &hw, &hel, pContext) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT CDirect3D::FindDevice(const D3DFINDDEVICESEARCH* pSearch, D3DFINDDEVICERESULT* pResult) const
{
    // Only GUID searches are served: a search without D3DFDS_GUID is refused, and other criteria
    // in it are ignored.
    if (pSearch == nullptr || pResult == nullptr || !(pSearch->dwFlags & D3DFDS_GUID))
        return DDERR_INVALIDPARAMS;
    if (FAILED(m_pDD->GetAdapter()->faults.hrFindDevice))
        return m_pDD->GetAdapter()->faults.hrFindDevice;
    const SAdapterDevice* p = FindAdapterDevice(pSearch->guid);
    if (p == nullptr)
        return DDERR_NOTFOUND;
    pResult->guid = p->guid;
    pResult->ddHwDesc = p->ddHwDesc;
    // The software description is filled from the driver's emulation (HEL) description.
    pResult->ddSwDesc = p->ddHelDesc;
    return D3D_OK;
}

HRESULT CDirect3D::EnumZBufferFormats(const GUID& device, ZBufferCallbackFn pfnCallback, void* pContext) const
{
    // An unknown device gives DDERR_INVALIDPARAMS here, unlike the DDERR_NOTFOUND of FindDevice.
    const SAdapterDevice* p = FindAdapterDevice(device);
    if (p == nullptr || pfnCallback == nullptr)
        return DDERR_INVALIDPARAMS;
    for (const DDPIXELFORMAT& f : p->aZBufferFormats)
    {
        DDPIXELFORMAT copy = f;
        if (pfnCallback(&copy, pContext) == D3DENUMRET_CANCEL)
            break;
    }
    return D3D_OK;
}

HRESULT CDirect3D::CreateDevice(const GUID& device, const SurfacePtr& pTarget,
                                std::shared_ptr<CDirect3DDevice>* ppDevice)
{
    // Argument checks come before the injected fault, so the fault shows only for a valid request.
    if (pTarget == nullptr || ppDevice == nullptr || FindAdapterDevice(device) == nullptr)
        return DDERR_INVALIDPARAMS;
    if (FAILED(m_pDD->GetAdapter()->faults.hrCreateDevice))
        return m_pDD->GetAdapter()->faults.hrCreateDevice;
    *ppDevice = std::make_shared<CDirect3DDevice>(pTarget);
    return D3D_OK;
}

HRESULT CDirect3D::CreateViewport(ViewportPtr* ppViewport)
{
    if (ppViewport == nullptr)
        return DDERR_INVALIDPARAMS;
    if (FAILED(m_pDD->GetAdapter()->faults.hrCreateViewport))
        return m_pDD->GetAdapter()->faults.hrCreateViewport;
    *ppViewport = std::make_shared<CDirect3DViewport>();
    return D3D_OK;
}

HRESULT CDirect3D::CreateLight(LightPtr* ppLight)
{
    // Lights and materials have no fault hook and fail only on a null output pointer.
    if (ppLight == nullptr)
        return DDERR_INVALIDPARAMS;
    *ppLight = std::make_shared<CDirect3DLight>();
    return D3D_OK;
}

HRESULT CDirect3D::CreateMaterial(MaterialPtr* ppMaterial)
{
    if (ppMaterial == nullptr)
        return DDERR_INVALIDPARAMS;
    *ppMaterial = std::make_shared<CDirect3DMaterial>();
    return D3D_OK;
}
