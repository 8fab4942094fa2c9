/*
 * Tests CVector3 and the free vector functions: arithmetic, rounding to float when a result is
 * stored, normalising, cross products, angles, squared-distance comparison, four-place rounding,
 * spherical coordinates, reflection and point-to-line distance. Most results are compared
 * component by component through SameVector, because the expected values are exact floats rather
 * than approximations. The global switch g_nVectorRounding changes some results, and
 * CVectorRoundingScope sets it only for part of a test. The last test runs the bare functions on
 * D3DVECTOR, which the static_assert admits as a three-float layout.
 */
#include "foundation/Vector3.h"

#include "platform/dx/DxTypes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <ostream>

// gtest uses this PrintTo to show a CVector3 as (x, y, z) in failure messages.
void PrintTo(const CVector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace
{
// Exact component comparison: the results are pinned float values, not approximations.
::testing::AssertionResult SameVector(const CVector3& expected, const CVector3& actual)
{
    // Vector3Equal returns an int, 1 or 0, as the last test shows; here it is used as a condition.
    if (Vector3Equal(expected, actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << ::testing::PrintToString(expected) << ", got "
                                         << ::testing::PrintToString(actual);
}

// Turns the rounding switch on for one test and puts it back off.
class CVectorRoundingScope
{
public:
    explicit CVectorRoundingScope(int nOn) { g_nVectorRounding = nOn; }
    // Always resets the switch to 0, whatever it was before, so each scope assumes the switch
    // starts off.
    ~CVectorRoundingScope() { g_nVectorRounding = 0; }
    CVectorRoundingScope(const CVectorRoundingScope&) = delete;
    CVectorRoundingScope& operator=(const CVectorRoundingScope&) = delete;
};

// The rendering layer's vector is a second type with the three-float layout.
static_assert(Float3Vector<D3DVECTOR>);
} // namespace

TEST(Vector3Test, DefaultIsZeroAndBasicArithmeticKeepsOperandOrder)
{
    EXPECT_TRUE(SameVector(CVector3(0, 0, 0), CVector3()));
    const CVector3 a(1.0f, 2.0f, 3.0f);
    const CVector3 b(0.5f, -4.0f, 8.0f);
    EXPECT_TRUE(SameVector(CVector3(1.5f, -2.0f, 11.0f), a + b));
    EXPECT_TRUE(SameVector(CVector3(0.5f, 6.0f, -5.0f), a - b));
    // The receiver is the right operand: b.AddTo(a) is a + b and b.SubtractFrom(a) is a - b.
    EXPECT_TRUE(SameVector(a + b, b.AddTo(a)));
    EXPECT_TRUE(SameVector(a - b, b.SubtractFrom(a)));
    CVector3 c = a;
    c += b;
    EXPECT_TRUE(SameVector(a + b, c));
    c -= b;
    EXPECT_TRUE(SameVector(a, c));
    EXPECT_TRUE(SameVector(CVector3(2.5f, 5.0f, 7.5f), a * 2.5f));
    EXPECT_TRUE(SameVector(CVector3(0.25f, 0.5f, 0.75f), a / 4.0f));
    CVector3 out;
    // AddVectors and SubtractVectors write into their first argument and return it by reference.
    EXPECT_EQ(&out, &AddVectors(out, a, b));
    EXPECT_TRUE(SameVector(a + b, out));
    EXPECT_EQ(&out, &SubtractVectors(out, a, b));
    EXPECT_TRUE(SameVector(a - b, out));
    // 1 + 4 + 9 = 14; for the distance, a - b = (0.5, 6, -5).
    EXPECT_DOUBLE_EQ(14.0, a.LengthSq());
    EXPECT_DOUBLE_EQ(std::sqrt(14.0), a.Length());
    EXPECT_DOUBLE_EQ(std::sqrt(0.25 + 36.0 + 25.0), a.Distance(b));
}

TEST(Vector3Test, SumsAreRoundedToFloatWhenStored)
{
    // 1 + 2^-30 is not a float: the stored sum is 1, although the double sum is not.
    const CVector3 sum = CVector3(1.0f, 0, 0) + CVector3(std::ldexp(1.0f, -30), 0, 0);
    EXPECT_EQ(1.0f, sum.x);
}

TEST(Vector3Test, NormaliseTable)
{
    struct SCase
    {
        const char* szName;
        CVector3 in;
        CVector3 expected;
    };
    // The zero cases show that Normalize divides by nothing when the length is zero, so no NaN
    // appears.
    const SCase cases[] = {
        {"zero stays zero", CVector3(0, 0, 0), CVector3(0, 0, 0)},
        {"negative zero stays as it is", CVector3(0, 0, -0.0f), CVector3(0, 0, -0.0f)},
        {"3-0-4 gives 0.6-0-0.8", CVector3(3, 0, 4), CVector3(0.6f, 0, 0.8f)},
        {"axis", CVector3(0, -7, 0), CVector3(0, -1, 0)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CVector3 v = c.in;
        v.Normalize();
        EXPECT_TRUE(SameVector(c.expected, v));
        // SameVector alone cannot tell -0 from 0, so the sign of z is checked separately.
        EXPECT_FALSE(std::signbit(c.expected.z) != std::signbit(v.z));
        EXPECT_TRUE(SameVector(c.expected, c.in.GetNormalized()));
    }
}

TEST(Vector3Test, NormaliseDividesByTheLengthRoundedToFloat)
{
    // |(1, 2, 1)| = sqrt(6) is not a float; the stored x is 1 / float(sqrt(6)), which differs in
    // the last bit from 1 / sqrt(6).
    const double dFloatLength = static_cast<float>(std::sqrt(6.0));
    const CVector3 expected(static_cast<float>(1.0 / dFloatLength), static_cast<float>(2.0 / dFloatLength),
                            static_cast<float>(1.0 / dFloatLength));
    // Guards the test: if both divisions gave the same float, the check would show nothing.
    ASSERT_NE(static_cast<float>(1.0 / std::sqrt(6.0)), expected.x) << "fixture no longer shows the difference";
    EXPECT_TRUE(SameVector(expected, CVector3(1, 2, 1).GetNormalized()));
    CVector3 v(1, 2, 1);
    EXPECT_TRUE(SameVector(expected, v.Normalize()));
}

TEST(Vector3Test, CrossProductsAndTheirRounding)
{
    const CVector3 ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    EXPECT_TRUE(SameVector(ez, ex.Cross(ey)));
    EXPECT_TRUE(SameVector(ex, ey.Cross(ez)));
    EXPECT_TRUE(SameVector(ey, ez.Cross(ex)));
    EXPECT_TRUE(SameVector(CVector3(0, 0, -1), ey.Cross(ex)));
    EXPECT_TRUE(SameVector(ez, VectorCross(ex, ey)));

    // x = (1+e)(1+e) - 1 with e = 2^-12: the member keeps 2e + e^2 = 2^-11 + 2^-24; the bare
    // function rounds (1+e)^2 to float first, which drops the e^2 term.
    const float e = std::ldexp(1.0f, -12);
    const CVector3 a(0, 1 + e, 1);
    const CVector3 b(0, 1, 1 + e);
    // a x b has x = a.y * b.z - a.z * b.y = (1+e)(1+e) - 1, computed without rounding the product
    // to float.
    EXPECT_EQ(std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24), a.Cross(b).x);
    EXPECT_EQ(std::ldexp(1.0f, -11), VectorCross(a, b).x);
}

TEST(Vector3Test, AngleBetweenTable)
{
    // A vector whose squared length over its float-rounded length squared comes out just above 1.
    const CVector3 tricky(0.0130000003f, 0.307099998f, 0.49970001f);
    // The length is rounded to float the same way AngleBetween is expected to round it.
    const double dLength = static_cast<float>(tricky.Length());
    ASSERT_GT(tricky.LengthSq() / (dLength * dLength), 1.0) << "fixture no longer rounds above 1";

    struct SCase
    {
        const char* szName;
        CVector3 a, b;
        double dExpected;
    };
    const SCase cases[] = {
        {"zero first operand", CVector3(), CVector3(1, 2, 3), 0.0},
        {"zero second operand", CVector3(1, 2, 3), CVector3(), 0.0},
        {"cosine just above 1 is clamped", tricky, tricky, 0.0},
        {"opposite", CVector3(1, 0, 0), CVector3(-2, 0, 0), std::numbers::pi},
        {"opposite with rounded cosine", tricky, tricky * -1.0f, std::numbers::pi},
        {"perpendicular", CVector3(0, 3, 0), CVector3(0, 0, 5), std::numbers::pi / 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.dExpected, AngleBetween(c.a, c.b));
    }
}

TEST(Vector3Test, FartherSqThanAnswersAsTheFullSquaredLength)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* szName;
        CVector3 a, b;
        double dLimitSq;
        bool bFarther;
    };
    const SCase cases[] = {
        {"apart along x alone", CVector3(0.5f, 1, 0), CVector3(2.5f, 1, 0), 1.0, true},
        {"close along x, apart along y", CVector3(0.5f, 1, 0), CVector3(0.6f, 3, 0), 1.0, true},
        {"apart along z alone", CVector3(0.5f, 1, 0), CVector3(0.5f, 1, 2), 1.0, true},
        {"apart only with every part together", CVector3(), CVector3(0.6f, 0.6f, 0.6f), 1.0, true},
        {"within", CVector3(), CVector3(0.5f, 0.5f, 0.5f), 1.0, false},
        {"exactly at the limit", CVector3(), CVector3(0, 1, 0), 1.0, false},
        {"a part not a number", CVector3(), CVector3(0, fNaN, 0), 1.0, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bFarther, IsFartherSqThan(c.a, c.b, c.dLimitSq));
    }
    // Around a ball contact's distance, every mix of parts answers as the full test does.
    const double dLimitSq = 0.0032371548;
    // The grid is compared with the full squared length, so a shortcut on single components must
    // never disagree near the limit.
    for (float x = -0.07f; x <= 0.07f; x += 0.0035f)
        for (float y = -0.07f; y <= 0.07f; y += 0.0035f)
            for (const float z : {0.0f, 0.01f})
            {
                const CVector3 a(0.3f, 0.7f, 0.0f);
                const CVector3 b(a.x + x, a.y + y, z);
                EXPECT_EQ((b - a).LengthSq() > dLimitSq, IsFartherSqThan(a, b, dLimitSq))
                    << x << ", " << y << ", " << z;
            }
}

TEST(Vector3Test, RoundToFourPlacesTable)
{
    struct SCase
    {
        float fIn;
        float fRounded;
    };
    // 0.99996 rounds up to 1 and 0.00004 down to 0; the y component is negated, so negative values
    // are covered too.
    const SCase cases[] = {
        {0.123456f, 0.1235f}, {-0.123456f, -0.1235f}, {0.12344f, 0.1234f}, {0.0f, 0.0f},
        {0.99996f, 1.0f},     {-2.5f, -2.5f},         {0.00004f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.fIn);
        CVector3 v(c.fIn, -c.fIn, c.fIn);
        {
            CVectorRoundingScope off(0);
            // With the switch off, RoundVector4Places returns the same vector and leaves it as it
            // was.
            EXPECT_EQ(&v, &RoundVector4Places(v));
            EXPECT_TRUE(SameVector(CVector3(c.fIn, -c.fIn, c.fIn), v));
        }
        CVectorRoundingScope on(1);
        RoundVector4Places(v);
        EXPECT_TRUE(SameVector(CVector3(c.fRounded, -c.fRounded, c.fRounded), v));
    }
}

TEST(Vector3Test, SphericalCoordinates)
{
    CVector3 v;
    EXPECT_TRUE(SameVector(CVector3(1, 0, 0), v.SetSpherical(1, 0, 0)));

    float r = 0, a = 0, e = 0;
    // (0, 0, 1) reads back with a = 0 and e = pi/2, so e is the angle up from the x-y plane toward
    // z.
    CVector3(0, 0, 1).GetSpherical(r, a, e);
    EXPECT_EQ(1.0f, r);
    EXPECT_EQ(0.0f, a);
    EXPECT_EQ(static_cast<float>(std::numbers::pi / 2), e);

    // Round trip over a sweep of directions; angles back within 1e-5 rad, radius within 1e-6 m.
    for (float fA = -3.0f; fA <= 3.0f; fA += 0.25f)
    {
        for (float fE = -1.5f; fE <= 1.5f; fE += 0.25f)
        {
            SCOPED_TRACE(::testing::Message() << "a=" << fA << " e=" << fE);
            v.SetSpherical(2.0f, fA, fE);
            v.GetSpherical(r, a, e);
            EXPECT_NEAR(2.0, r, 1e-6);
            EXPECT_NEAR(fA, a, 1e-5);
            EXPECT_NEAR(fE, e, 1e-5);
        }
    }

    // With the switch on the result is rounded to four places.
    CVectorRoundingScope on(1);
    // cos(pi/4) = sin(pi/4) = 0.70710678..., which four places turn into 0.7071.
    v.SetSpherical(1.0f, static_cast<float>(std::numbers::pi / 4), 0.0f);
    EXPECT_TRUE(SameVector(CVector3(0.7071f, 0.7071f, 0.0f), v));
}

TEST(Vector3Test, ReflectMirrorsAtTheNormalsPlane)
{
    struct SCase
    {
        const char* szName;
        CVector3 in, normal, expected;
    };
    // The expected values follow v - 2(v·n)n for a unit n; head-on, v·n = -2, giving (0, -2, 0) +
    // (0, 4, 0) = (0, 2, 0).
    const SCase cases[] = {
        {"head-on", CVector3(0, -2, 0), CVector3(0, 1, 0), CVector3(0, 2, 0)},
        {"glancing", CVector3(1, -1, 0), CVector3(0, 1, 0), CVector3(1, 1, 0)},
        {"along the plane", CVector3(3, 0, 4), CVector3(0, 1, 0), CVector3(3, 0, 4)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CVector3 v = c.in;
        EXPECT_TRUE(SameVector(c.expected, v.Reflect(c.normal)));
    }
}

TEST(Vector3Test, PointLineDistanceTable)
{
    struct SCase
    {
        const char* szName;
        float px, py, x1, y1, x2, y2;
        double dExpected;
    };
    const SCase cases[] = {
        {"on the line", 2, 2, 0, 0, 1, 1, 0.0},
        {"left of a vertical line", -3, 5, 1, 0, 1, 2, 4.0},
        {"right of a vertical line", 5, -9, 1, 0, 1, 2, 4.0},
        {"beyond the segment's end", 10, 1, 0, 0, 2, 0, 1.0},
        // Coinciding points define no line; the distance to the point is the sound answer.
        {"coinciding line points", 4, 5, 1, 1, 1, 1, 5.0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        const double d = PointLineDistance2D(c.px, c.py, c.x1, c.y1, c.x2, c.y2);
        EXPECT_NEAR(c.dExpected, d, 1e-6);
        // The result never has a sign, so points on either side of the vertical line both give 4.
        EXPECT_GE(d, 0.0);
    }
}

TEST(Vector3Test, BareVectorFunctionsWorkOnAnyThreeFloatLayout)
{
    D3DVECTOR a{};
    Vector3Set(a, 3, 0, 4);
    D3DVECTOR b{};
    EXPECT_EQ(&b, &Vector3Copy(b, a));
    EXPECT_EQ(1, Vector3Equal(a, b));
    *VectorElement(b, 2) = 5;
    EXPECT_EQ(5.0f, b.z);
    EXPECT_EQ(&b.x, VectorElement(b, 0));
    EXPECT_EQ(&b.y, VectorElement(b, 1));
    EXPECT_EQ(0, Vector3Equal(a, b));

    EXPECT_DOUBLE_EQ(25.0, VectorLengthSq(a));
    EXPECT_DOUBLE_EQ(5.0, VectorLength(a));
    // a = (3, 0, 4) and b = (3, 0, 5): 9 + 0 + 20 = 29.
    EXPECT_DOUBLE_EQ(29.0, VectorDot(a, b));
    const D3DVECTOR n = VectorNormalize(a);
    EXPECT_EQ(0.6f, n.x);
    EXPECT_EQ(0.8f, n.z);
    // Halving (3, 0, 4) gives (1.5, 0, 2), and dividing it by 2 gives z = 2 as well.
    const D3DVECTOR s = Vector3Scale(a, 0.5);
    EXPECT_EQ(1.5f, s.x);
    EXPECT_EQ(2.0f, Vector3Divide(a, 2.0).z);

    // A zero vector stays zero instead of becoming NaN.
    const D3DVECTOR zero{};
    EXPECT_EQ(1, Vector3Equal(zero, VectorNormalize(zero)));

    // CVector3 is one of these layouts too.
    const CVector3 v(3, 0, 4);
    EXPECT_TRUE(SameVector(v.GetNormalized(), VectorNormalize(v)));
}
