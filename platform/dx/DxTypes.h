// DirectDraw and Direct3D records, flags and result codes as the game's rendering code uses them.
// Only the fields the game reads or writes are kept; the records are in-memory values, never stored.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------------------------------
// Identifiers
// ---------------------------------------------------------------------------------------------------------------------

struct GUID
{
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
    // Compares field by field, with memcmp only over the byte array, so the result never depends
    // on how the struct is laid out.
    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
               std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
    }
};

/// Device identifiers of the software device and of the two special devices the enumeration knows.
inline constexpr GUID IID_IDirect3DRGBDevice = {
    0xA4665C60, 0x2673, 0x11CF, {0xA3, 0x1A, 0x00, 0xAA, 0, 0xB9, 0x33, 0x56}};
inline constexpr GUID IID_IDirect3DNullDevice = {
    0x8767DF22, 0xBACC, 0x11D1, {0x89, 0x69, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
inline constexpr GUID IID_IDirect3DRefDevice = {
    0x50936643, 0x13E9, 0x11D1, {0x89, 0xAA, 0x00, 0xA0, 0xC9, 0x05, 0x41, 0x29}};

// ---------------------------------------------------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------------------------------------------------

inline constexpr HRESULT DD_OK = 0;
// Both success codes are zero, so a result can be tested against either.
inline constexpr HRESULT D3D_OK = 0;
// The general failures reuse the Windows codes from WinTypes.h, so a failure of that kind has the
// same value in DirectDraw and Direct3D.
inline constexpr HRESULT DDERR_GENERIC = E_FAIL;
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
// Written as unsigned literals and cast: each has the top bit set, which marks an HRESULT as a
// failure and would not fit a signed 32-bit literal.
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
inline constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
inline constexpr HRESULT DDERR_CANTCREATEDC = static_cast<HRESULT>(0x8876024Bu);
inline constexpr HRESULT DDERR_NODC = static_cast<HRESULT>(0x8876025Au);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887602E6u);
inline constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
inline constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
inline constexpr HRESULT DDERR_NOCOLORKEY = static_cast<HRESULT>(0x887600D7u);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = static_cast<HRESULT>(0x88760091u);
inline constexpr HRESULT D3DERR_SCENE_IN_SCENE = static_cast<HRESULT>(0x88760B86u);
inline constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = static_cast<HRESULT>(0x88760B87u);
inline constexpr HRESULT D3DERR_INVALIDVERTEXTYPE = static_cast<HRESULT>(0x88760825u);
inline constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = static_cast<HRESULT>(0x88760823u);
inline constexpr HRESULT D3DERR_LIGHTNOTINTHISVIEWPORT = static_cast<HRESULT>(0x88760829u);
inline constexpr HRESULT D3DERR_LIGHTHASVIEWPORT = static_cast<HRESULT>(0x88760828u);

// ---------------------------------------------------------------------------------------------------------------------
// DirectDraw records and flags
// ---------------------------------------------------------------------------------------------------------------------

inline constexpr DWORD DDSCL_NORMAL = 0x8;
inline constexpr DWORD DDSCL_FULLSCREEN = 0x1;
inline constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
inline constexpr DWORD DDSCL_FPUSETUP = 0x800;

// Bits of DDSURFACEDESC2::dwFlags naming which of its fields are set, e.g. DDSD_CAPS | DDSD_WIDTH
// | DDSD_HEIGHT for a surface of a given size.
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr DWORD DDSD_CKSRCBLT = 0x10000;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Bits of DDSCAPS2::dwCaps; each is a distinct power of two, so a surface's caps are tested with
// &.
inline constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
inline constexpr DWORD DDSCAPS_COMPLEX = 0x8;
inline constexpr DWORD DDSCAPS_FLIP = 0x10;
inline constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
inline constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
inline constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;

// Bits of DDPIXELFORMAT::dwFlags; with DDPF_ZBUFFER the record is a depth format, and the two
// commented fields below hold the depth instead of colour.
inline constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
inline constexpr DWORD DDPF_FOURCC = 0x4;
inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr DWORD DDPF_RGB = 0x40;
inline constexpr DWORD DDPF_ZBUFFER = 0x400;
inline constexpr DWORD DDPF_STENCILBUFFER = 0x4000;

// Bit depths as single bits, so a set of supported depths is one mask: DDBD_16 | DDBD_32 is 0x500.
inline constexpr DWORD DDBD_8 = 0x800;
inline constexpr DWORD DDBD_16 = 0x400;
inline constexpr DWORD DDBD_24 = 0x200;
inline constexpr DWORD DDBD_32 = 0x100;

inline constexpr DWORD DDCAPS2_CANRENDERWINDOWED = 0x80000;

inline constexpr DWORD DDLOCK_WAIT = 0x1;
inline constexpr DWORD DDLOCK_READONLY = 0x10;
inline constexpr DWORD DDLOCK_WRITEONLY = 0x20;

inline constexpr DWORD DDBLT_COLORFILL = 0x400;
inline constexpr DWORD DDBLT_KEYSRC = 0x8000;
inline constexpr DWORD DDBLT_WAIT = 0x1000000;
// Zero, so it is the absence of DDBLTFAST_SRCCOLORKEY rather than a bit of its own: flags &
// DDBLTFAST_NOCOLORKEY is always false.
inline constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
inline constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
inline constexpr DWORD DDBLTFAST_WAIT = 0x10;

inline constexpr DWORD DDCKEY_SRCBLT = 0x8;

inline constexpr DWORD DDFLIP_WAIT = 0x1;
inline constexpr DWORD DDFLIP_NOVSYNC = 0x8;

inline constexpr DWORD DDSDM_STANDARDVGAMODE = 0x1;

inline constexpr DWORD DDENUM_ATTACHEDSECONDARYDEVICES = 0x1;
inline constexpr DWORD DDENUM_DETACHEDSECONDARYDEVICES = 0x2;
inline constexpr DWORD DDENUM_NONDISPLAYDEVICES = 0x4;
// What an enumeration callback returns: CANCEL is 0 and OK is 1, alike for DirectDraw and
// Direct3D.
inline constexpr HRESULT DDENUMRET_CANCEL = 0;
inline constexpr HRESULT DDENUMRET_OK = 1;
inline constexpr HRESULT D3DENUMRET_CANCEL = 0;
inline constexpr HRESULT D3DENUMRET_OK = 1;
inline constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);

/// Sizes the game writes into the records' dwSize fields.
inline constexpr DWORD DDSURFACEDESC2_SIZE = 124;
// These tags do not equal sizeof of the trimmed records here (DDCAPS holds three DWORDs, 12 bytes,
// against 380), so a dwSize is a value to write or check, never a byte count to copy.
inline constexpr DWORD DDPIXELFORMAT_SIZE = 32;
inline constexpr DWORD DDCAPS_SIZE = 380;
inline constexpr DWORD D3DDEVICEDESC_SIZE = 252;
/// The device description's flag that its lighting capabilities are given: the device lights.
inline constexpr DWORD D3DDD_LIGHTINGCAPS = 0x8;

// The masks pick each channel's bits out of a pixel of dwRGBBitCount bits; for 16-bit 565 they are
// 0xF800, 0x07E0 and 0x001F.
struct DDPIXELFORMAT
{
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwRGBBitCount = 0; // also the z-buffer depth in bits
    DWORD dwRBitMask = 0;    // also the z-buffer bit mask
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};

// Only the first caps word is kept; the DDSCAPS_ bits go in dwCaps.
struct DDSCAPS2
{
    DWORD dwCaps = 0;
};

// The low and high ends of a colour-key range, in the surface's own pixel format.
struct DDCOLORKEY
{
    DWORD dwColorSpaceLowValue = 0;
    DWORD dwColorSpaceHighValue = 0;
};

struct DDSURFACEDESC2
{
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    // Bytes from one row to the next; it is signed and may exceed width times bytes per pixel, so
    // rows are stepped by it, not by the width.
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    LPVOID lpSurface = nullptr;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

// dwCaps2 carries DDCAPS2_ bits such as DDCAPS2_CANRENDERWINDOWED, tested with &.
struct DDCAPS
{
    DWORD dwSize = 0;
    DWORD dwCaps = 0;
    DWORD dwCaps2 = 0;
};

// dwFillColor is a raw pixel in the destination's format, as DDBLT_COLORFILL writes it.
struct DDBLTFX
{
    DWORD dwSize = 0;
    DWORD dwFillColor = 0;
};

/// The two pixel formats of the frame: 32-bit XRGB (the game's default) and 16-bit 565.
DDPIXELFORMAT MakeRgbPixelFormat(DWORD dwBits);
/// 32-bit ARGB, the format of textures with an alpha channel.
DDPIXELFORMAT MakeArgbPixelFormat();
/// An RGB format of the given depth and masks; an alpha mask adds DDPF_ALPHAPIXELS.
DDPIXELFORMAT MakePixelFormat(DWORD dwBits, DWORD dwRMask, DWORD dwGMask, DWORD dwBMask, DWORD dwAMask = 0);
/// A depth buffer format of the given number of bits.
DDPIXELFORMAT MakeZBufferPixelFormat(DWORD dwBits);

// ---------------------------------------------------------------------------------------------------------------------
// Direct3D records
// ---------------------------------------------------------------------------------------------------------------------

using D3DVALUE = float;
using D3DCOLOR = DWORD;

constexpr D3DCOLOR RGBA_MAKE(BYTE r, BYTE g, BYTE b, BYTE a)
{
    // Alpha is in the top byte, then red, green and blue: RGBA_MAKE(0x12, 0x34, 0x56, 0x78) is
    // 0x78123456. Each byte is widened to DWORD before shifting, so alpha's shift by 24 stays in
    // an unsigned 32-bit value.
    return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
}
// Always opaque: RGB_MAKE(255, 0, 0) is 0xFFFF0000.
constexpr D3DCOLOR RGB_MAKE(BYTE r, BYTE g, BYTE b) { return RGBA_MAKE(r, g, b, 0xFF); }

struct D3DVECTOR
{
    D3DVALUE x = 0;
    D3DVALUE y = 0;
    D3DVALUE z = 0;
};

/// Row-major, row vectors: a point transforms as p' = p * M, the translation lives in m[3][0..2].
struct D3DMATRIX
{
    // Zero-filled by default, so a default matrix is not the identity: m[0][0], m[1][1], m[2][2]
    // and m[3][3] must be set to 1 to make one.
    D3DVALUE m[4][4] = {};
};
// Sixteen floats and no padding, so a matrix is 64 contiguous bytes that can be copied or compared
// as such.
static_assert(sizeof(D3DMATRIX) == 64);

struct D3DCOLORVALUE
{
    D3DVALUE r = 0;
    D3DVALUE g = 0;
    D3DVALUE b = 0;
    D3DVALUE a = 0;
};

struct D3DRECT
{
    LONG x1 = 0;
    LONG y1 = 0;
    LONG x2 = 0;
    LONG y2 = 0;
};

// Values start at 1 or higher in this and the enums below, so a zero DWORD names none of their
// members.
enum D3DTRANSFORMSTATETYPE : DWORD
{
    D3DTRANSFORMSTATE_WORLD = 1,
    D3DTRANSFORMSTATE_VIEW = 2,
    D3DTRANSFORMSTATE_PROJECTION = 3,
};

enum D3DRENDERSTATETYPE : DWORD
{
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_COLORKEYENABLE = 41,
    D3DRENDERSTATE_LIGHTING = 137,
    // Above every numbered state (the highest is 137), so a table of D3DRENDERSTATE_COUNT entries
    // can be indexed by any of them.
    D3DRENDERSTATE_COUNT = 160,
};

enum D3DBLEND : DWORD
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_SRCALPHA = 5,
};

enum D3DCULL : DWORD
{
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
};

enum D3DCMPFUNC : DWORD
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    // Likewise above every stage state listed here (the highest is 17).
    D3DTSS_COUNT = 24,
};

enum D3DTEXTUREOP : DWORD
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

// Argument selectors for D3DTSS_COLORARG1 and COLORARG2; unlike the enums, D3DTA_DIFFUSE is 0.
inline constexpr DWORD D3DTA_DIFFUSE = 0;
inline constexpr DWORD D3DTA_CURRENT = 1;
inline constexpr DWORD D3DTA_TEXTURE = 2;

/// Values of MAGFILTER (D3DTFG_) and MINFILTER (D3DTFN_).
enum D3DTEXTUREFILTER : DWORD
{
    D3DTFG_POINT = 1,
    D3DTFG_LINEAR = 2,
    D3DTFN_POINT = 1,
    D3DTFN_LINEAR = 2,
};

enum D3DLIGHTSTATETYPE : DWORD
{
    D3DLIGHTSTATE_MATERIAL = 1,
    D3DLIGHTSTATE_AMBIENT = 2,
};

enum D3DPRIMITIVETYPE : DWORD
{
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
};

/// Vertex format bits and the three formats the game draws with.
inline constexpr DWORD D3DFVF_XYZ = 0x2;
inline constexpr DWORD D3DFVF_XYZRHW = 0x4;
inline constexpr DWORD D3DFVF_NORMAL = 0x10;
inline constexpr DWORD D3DFVF_RESERVED1 = 0x20;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x40;
inline constexpr DWORD D3DFVF_SPECULAR = 0x80;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
inline constexpr DWORD D3DFVF_VERTEX = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1; // 0x112
// D3DFVF_RESERVED1 stands where a normal would be, for the dwReserved field of D3DLVERTEX, so the
// format matches the struct's 32 bytes.
inline constexpr DWORD D3DFVF_LVERTEX =
    D3DFVF_XYZ | D3DFVF_RESERVED1 | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;                      // 0x1E2
// XYZRHW is four floats of position: sx, sy, sz and rhw.
inline constexpr DWORD D3DFVF_TLVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1; // 0x1C4

/// Position, normal and texture coordinates: lit by the device.
struct D3DVERTEX
{
    D3DVALUE x = 0, y = 0, z = 0;
    D3DVALUE nx = 0, ny = 0, nz = 0;
    D3DVALUE tu = 0, tv = 0;
};
// Each of the three vertex records is eight 4-byte fields, 32 bytes with no padding, so an array's
// stride is exactly sizeof.
static_assert(sizeof(D3DVERTEX) == 32);

/// Position with colours already lit by the caller.
struct D3DLVERTEX
{
    D3DVALUE x = 0, y = 0, z = 0;
    DWORD dwReserved = 0;
    // Opaque white, RGBA_MAKE(255, 255, 255, 255).
    D3DCOLOR color = 0xFFFFFFFF;
    D3DCOLOR specular = 0;
    D3DVALUE tu = 0, tv = 0;
};
static_assert(sizeof(D3DLVERTEX) == 32);

/// Screen position (pixels, depth 0..1, 1/w) with colours: neither transformed nor lit by the device.
struct D3DTLVERTEX
{
    // An rhw of 1 means w is 1, so a defaulted vertex is not divided down for perspective.
    D3DVALUE sx = 0, sy = 0, sz = 0, rhw = 1;
    D3DCOLOR color = 0xFFFFFFFF;
    D3DCOLOR specular = 0;
    D3DVALUE tu = 0, tv = 0;
};
static_assert(sizeof(D3DTLVERTEX) == 32);

enum D3DLIGHTTYPE : DWORD
{
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
    D3DLIGHT_PARALLELPOINT = 4,
};

inline constexpr DWORD D3DLIGHT_ACTIVE = 0x1;

// In Direct3D's model, a light at distance d is scaled by 1 / (a0 + a1·d + a2·d²). The defaults 1,
// 0, 0 give 1 everywhere, and a1 = 0.5 at d = 2 gives 0.5.
struct D3DLIGHT2
{
    DWORD dwSize = 0;
    D3DLIGHTTYPE dltType = D3DLIGHT_POINT;
    D3DCOLORVALUE dcvColor;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    D3DVALUE dvRange = 0;        // scene units; 0 or less: unlimited
    D3DVALUE dvFalloff = 1;      // exponent of the spot cone's edge
    D3DVALUE dvAttenuation0 = 1; // constant term
    D3DVALUE dvAttenuation1 = 0; // per scene unit
    D3DVALUE dvAttenuation2 = 0; // per scene unit squared
    D3DVALUE dvTheta = 0;        // full angle of the inner cone, radians
    D3DVALUE dvPhi = 0;          // full angle of the outer cone, radians
    // Active by default, so a light that only has its other fields filled is on.
    DWORD dwFlags = D3DLIGHT_ACTIVE;
};

// power is the specular exponent, left at 0 by default.
struct D3DMATERIAL
{
    DWORD dwSize = 0;
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    D3DVALUE power = 0;
};

// A pixel rectangle (dwX..dwHeight), the projected region mapped onto it (dvClip*) and a depth
// range; every field is zero by default and must be filled before use.
struct D3DVIEWPORT2
{
    DWORD dwSize = 0;
    DWORD dwX = 0;
    DWORD dwY = 0;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
    D3DVALUE dvClipX = 0;
    D3DVALUE dvClipY = 0;
    D3DVALUE dvClipWidth = 0;
    D3DVALUE dvClipHeight = 0;
    D3DVALUE dvMinZ = 0;
    D3DVALUE dvMaxZ = 0;
};

// Combined with |, so D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER (0x3) clears both.
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;

inline constexpr DWORD D3DCOLOR_MONO = 1;
inline constexpr DWORD D3DCOLOR_RGB = 2;
// Bits of D3DPRIMCAPS::dwRasterCaps, tested with &.
inline constexpr DWORD D3DPRASTERCAPS_ZBUFFERLESSHSR = 0x8000;
inline constexpr DWORD D3DPRASTERCAPS_WBUFFER = 0x40000;

struct D3DPRIMCAPS
{
    DWORD dwRasterCaps = 0;
};

/// What a device reports of itself; dwFlags is zero in the hardware description of a software device.
struct D3DDEVICEDESC
{
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dcmColorModel = 0;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    // Supported depths as DDBD_ bits, several at once.
    DWORD dwDeviceRenderBitDepth = 0;
    DWORD dwDeviceZBufferBitDepth = 0;
};

// In D3DFINDDEVICESEARCH::dwFlags: the search matches the guid field.
inline constexpr DWORD D3DFDS_GUID = 0x2;

struct D3DFINDDEVICESEARCH
{
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    GUID guid;
};

struct D3DFINDDEVICERESULT
{
    DWORD dwSize = 0;
    GUID guid;
    D3DDEVICEDESC ddHwDesc;
    D3DDEVICEDESC ddSwDesc;
};
