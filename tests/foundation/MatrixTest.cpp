/*
 * Tests the row-major matrix and vector helpers against hand-worked values. They cover the order
 * of a product and products whose output is also an input, the element layout, and perspective and
 * affine inversion refusing bad input without writing. They also cover look-at bases in degenerate
 * cases, axis rotation, and the 3x3 rotation matching the matrix transform bit for bit. The
 * pointer-taking functions are checked on null, and the coordinate transforms on when they divide
 * by w. The helpers build row-form translations and sentinel-filled matrices, compare matrices
 * element by element, and push row vectors through a matrix.
 */
#include "foundation/Matrix.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>

namespace
{
constexpr float PI = std::numbers::pi_v<float>;

// In row form the offset sits in row 3, so it is added to a row vector multiplied on the left.
D3DMATRIX Translation(float x, float y, float z)
{
    D3DMATRIX m;
    MatrixSetIdentity(m);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// A matrix with every element set to f, to see whether a failing call wrote anything.
D3DMATRIX Filled(float f)
{
    D3DMATRIX m;
    for (auto& row : m.m)
        for (float& e : row)
            e = f;
    return m;
}

::testing::AssertionResult SameMatrix(const D3DMATRIX& expected, const D3DMATRIX& actual, float fTolerance = 0.0f)
{
    // Written as !(difference <= tolerance) so that a NaN on either side fails; a tolerance of 0
    // demands exact equality.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(expected.m[r][c] - actual.m[r][c]) <= fTolerance))
                return ::testing::AssertionFailure() << "element (" << r << ", " << c << "): expected "
                                                     << expected.m[r][c] << ", got " << actual.m[r][c];
    return ::testing::AssertionSuccess();
}

void ExpectNear(const CVector3& expected, const CVector3& actual, double dTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, dTolerance);
    EXPECT_NEAR(expected.y, actual.y, dTolerance);
    EXPECT_NEAR(expected.z, actual.z, dTolerance);
}

// v is a by-value copy transformed in place; the pointer the call returns to it is dereferenced to
// copy the result out.
CVector3 RowTransformed(CVector3 v, const D3DMATRIX& m) { return *Vec3TransformRowCoord(&v, m); }

// A rotation, a scaling and a translation together, in row form.
D3DMATRIX SomeAffine()
{
    // Doubling row 1 makes the linear part non-orthogonal, so its inverse is not its transpose and
    // the inversion test does real work.
    D3DMATRIX m;
    MatrixRotationAxis(m, CVector3(1, 2, 3), 0.7f);
    for (int c = 0; c < 3; ++c)
        m.m[1][c] *= 2.0f;
    m.m[3][0] = 4;
    m.m[3][1] = -5;
    m.m[3][2] = 6;
    return m;
}
} // namespace

TEST(MatrixTest, MultiplyAppliesTheSecondOperandFirstAndAllowsAliasing)
{
    // out = b * a, so a row vector goes through b, then through a.
    const D3DMATRIX a = SomeAffine();
    const D3DMATRIX b = Translation(1, 2, 3);
    D3DMATRIX out;
    MatrixMultiply(out, a, b);
    const CVector3 p(0.5f, -1.0f, 2.0f);
    ExpectNear(RowTransformed(RowTransformed(p, b), a), RowTransformed(p, out), 1e-5);

    // The result must match out to the bit when out is also the first or the second operand, so
    // the product cannot be written into out while an input is still being read.
    D3DMATRIX aliasA = a;
    MatrixMultiply(aliasA, aliasA, b);
    EXPECT_TRUE(SameMatrix(out, aliasA));
    D3DMATRIX aliasB = b;
    MatrixMultiply(aliasB, a, aliasB);
    EXPECT_TRUE(SameMatrix(out, aliasB));
}

TEST(MatrixTest, ElementAddressesFollowTheRowMajorLayout)
{
    D3DMATRIX m;
    MatrixZero(m);
    *MatrixElement(m, 2, 3) = 7.0f;
    EXPECT_EQ(7.0f, m.m[2][3]);
    // In row-major order element (2, 3) lies 2 * 4 + 3 = 11 floats after element (0, 0).
    EXPECT_EQ(&m.m[0][0] + 11, MatrixElement(m, 2, 3));
    D3DMATRIX identity;
    MatrixSetIdentity(identity);
    EXPECT_EQ(1.0f, identity.m[3][3]);
    EXPECT_EQ(0.0f, identity.m[3][2]);
}

TEST(MatrixTest, PerspectiveRejectsDegenerateRangesAndLeavesTheMatrixAlone)
{
    struct SCase
    {
        const char* szName;
        float fov, aspect, fNear, fFar;
    };
    // Near and far only 0.005 apart are refused like equal ones; a zero angle or aspect would make
    // the horizontal term cot(fov * aspect / 2) the cotangent of 0.
    const SCase cases[] = {
        {"near equals far", PI / 2, 1.0f, 5.0f, 5.0f},
        {"near and far 0.005 apart", PI / 2, 1.0f, 5.0f, 5.005f},
        {"zero field of view", 0.0f, 1.0f, 1.0f, 100.0f},
        {"zero aspect ratio (a window without width)", PI / 2, 0.0f, 1.0f, 100.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        D3DMATRIX m = Filled(3.0f);
        EXPECT_EQ(E_INVALIDARG, MatrixPerspective(m, c.fov, c.aspect, c.fNear, c.fFar));
        EXPECT_TRUE(SameMatrix(Filled(3.0f), m));
    }
}

TEST(MatrixTest, PerspectiveTakesTheHorizontalTermFromTheWidenedAngle)
{
    D3DMATRIX m = Filled(3.0f);
    // With fov pi/4, aspect 2, near 1 and far 11: m11 = cot(pi/8) ≈ 2.414 and m00 = cot(pi/4 * 2 /
    // 2) = 1, not cot(pi/8) / 2 ≈ 1.207. m22 = 11 / (11 - 1) = 1.1, m32 = -1 * 11 / 10 = -1.1, and
    // m23 = 1 carries z into w. The zeros show that every sentinel 3 was overwritten.
    ASSERT_EQ(S_OK, MatrixPerspective(m, PI / 4, 2.0f, 1.0f, 11.0f));
    D3DMATRIX expected;
    MatrixZero(expected);
    expected.m[0][0] = 1.0f;                                                     // cot(pi/4 * 2 / 2)
    expected.m[1][1] = static_cast<float>(1.0 / std::tan(std::numbers::pi / 8)); // cot(pi/8)
    expected.m[2][2] = 1.1f;
    expected.m[2][3] = 1.0f;
    expected.m[3][2] = -1.1f;
    EXPECT_TRUE(SameMatrix(expected, m, 1e-6f));
}

TEST(MatrixTest, InvertAffine)
{
    D3DMATRIX out;
    // A pure translation inverts exactly to its negation, with no rounding.
    ASSERT_EQ(S_OK, MatrixInvertAffine(out, Translation(1, 2, 3)));
    EXPECT_TRUE(SameMatrix(Translation(-1, -2, -3), out));

    const D3DMATRIX m = SomeAffine();
    ASSERT_EQ(S_OK, MatrixInvertAffine(out, m));
    D3DMATRIX product;
    // This product is out * m, since MatrixMultiply applies its second operand first.
    MatrixMultiply(product, m, out);
    D3DMATRIX identity;
    MatrixSetIdentity(identity);
    EXPECT_TRUE(SameMatrix(identity, product, 1e-5f));

    struct SCase
    {
        const char* szName;
        int r, c;
        float f;
    };
    // A translation's last column is (0, 0, 0, 1), and any change there is refused, even 0.001.
    // Setting m11 to 0 empties row 1, since a translation's row 1 is (0, 1, 0, 0).
    const SCase rejected[] = {
        {"m33 is 2", 3, 3, 2.0f},
        {"m03 is 0.5", 0, 3, 0.5f},
        {"m23 is 0.001", 2, 3, 0.001f},
        // A flattened matrix has no inverse; success with infinities would hide it.
        {"singular: a zero row", 1, 1, 0.0f},
    };
    for (const SCase& c : rejected)
    {
        SCOPED_TRACE(c.szName);
        D3DMATRIX bad = Translation(1, 2, 3);
        bad.m[c.r][c.c] = c.f;
        D3DMATRIX untouched = Filled(3.0f);
        EXPECT_EQ(E_INVALIDARG, MatrixInvertAffine(untouched, bad));
        EXPECT_TRUE(SameMatrix(Filled(3.0f), untouched));
    }
}

TEST(MatrixTest, LookAtBuildsAnOrthonormalViewEvenWhenDegenerate)
{
    struct SCase
    {
        const char* szName;
        CVector3 eye, dir, up;
    };
    const SCase cases[] = {
        {"ordinary", CVector3(1, 2, -5), CVector3(0.2f, -0.3f, 2), CVector3(0, 1, 0)},
        {"up not perpendicular", CVector3(0, 3, 0), CVector3(0, -1, 1), CVector3(0, 1, 0)},
        {"straight down with up along the view", CVector3(0, 10, 0), CVector3(0, -1, 0), CVector3(0, 1, 0)},
        {"up along the view", CVector3(0, 0, 0), CVector3(3, 0, 0), CVector3(1, 0, 0)},
        {"zero up", CVector3(1, 1, 1), CVector3(0, 0, 1), CVector3()},
        {"zero direction", CVector3(1, 1, 1), CVector3(), CVector3(0, 1, 0)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        D3DMATRIX m;
        MatrixLookAt(m, c.eye, c.dir, c.up);
        // Columns 0-2 are r, u, d: unit length and pairwise perpendicular, r = u x d.
        CVector3 cols[3];
        for (int i = 0; i < 3; ++i)
        {
            cols[i].SetVec3(m.m[0][i], m.m[1][i], m.m[2][i]);
            EXPECT_NEAR(1.0, cols[i].Length(), 1e-6);
            // Rows 0-2 of column 3 are zero, so the view has no projective part.
            EXPECT_EQ(0.0f, m.m[i][3]);
        }
        EXPECT_NEAR(0.0, VectorDot(cols[0], cols[1]), 1e-6);
        EXPECT_NEAR(0.0, VectorDot(cols[1], cols[2]), 1e-6);
        ExpectNear(cols[1].Cross(cols[2]), cols[0], 1e-6);
        EXPECT_EQ(1.0f, m.m[3][3]);
        // The eye maps to the origin; a point ahead of it onto the positive view axis.
        ExpectNear(CVector3(), RowTransformed(c.eye, m), 1e-5);
        // A zero direction has no point ahead, so only the eye's mapping is checked for it.
        if (c.dir.LengthSq() > 0)
            ExpectNear(CVector3(0, 0, 2), RowTransformed(c.eye + c.dir.GetNormalized() * 2.0f, m), 1e-5);
    }
}

TEST(MatrixTest, LookAtFromTheOriginHasNoTranslationAndKeepsTheUpDirection)
{
    D3DMATRIX m;
    // Direction and up lengths of 4 and 2 still give exactly the identity, so both are normalised,
    // and an eye at the origin leaves row 3 untranslated.
    MatrixLookAt(m, CVector3(), CVector3(0, 0, 4), CVector3(0, 2, 0));
    D3DMATRIX identity;
    MatrixSetIdentity(identity);
    EXPECT_TRUE(SameMatrix(identity, m));
}

TEST(MatrixTest, RotationAboutAnAxisTable)
{
    struct SCase
    {
        const char* szName;
        CVector3 v, axis;
        float angle;
        CVector3 expected;
    };
    // A third of a turn about (1, 1, 1) carries x to y; an axis of length 5 acts as a unit one,
    // and a zero axis leaves the vector unchanged.
    const SCase cases[] = {
        {"x about z by a quarter turn", CVector3(1, 0, 0), CVector3(0, 0, 1), PI / 2, CVector3(0, 1, 0)},
        {"axis need not be unit", CVector3(1, 0, 0), CVector3(0, 0, 5), PI / 2, CVector3(0, 1, 0)},
        {"y about x by a quarter turn", CVector3(0, 1, 0), CVector3(1, 0, 0), PI / 2, CVector3(0, 0, 1)},
        {"diagonal axis cycles the axes", CVector3(1, 0, 0), CVector3(1, 1, 1), 2 * PI / 3, CVector3(0, 1, 0)},
        {"point on the axis stays", CVector3(2, 2, 2), CVector3(1, 1, 1), 1.0f, CVector3(2, 2, 2)},
        {"zero axis leaves the vector", CVector3(1, 2, 3), CVector3(), 1.0f, CVector3(1, 2, 3)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        CVector3 out;
        ASSERT_EQ(&out, Vec3RotateAxis(&out, &c.v, &c.axis, c.angle));
        ExpectNear(c.expected, out, 1e-6);
    }
}

TEST(MatrixTest, TheThreeByThreeTurnIsTheMatrixTransformBitForBit)
{
    // A ball's texture frame turns by the 3x3 rotation at every step: each result must be the one
    // the full matrix gives, to the last bit, or the physics' results would drift.
    struct SCase
    {
        const char* szName;
        CVector3 v, axis;
        float angle;
    };
    const SCase cases[] = {
        {"a quarter turn", CVector3(1, 0, 0), CVector3(0, 0, 1), PI / 2},
        {"odd axis and angle", CVector3(0.3f, -0.7f, 0.2f), CVector3(-1.3f, 0.4f, 2.2f), 0.123f},
        {"a tiny step's turn", CVector3(0, 0.6f, 0.8f), CVector3(123.4f, -56.7f, 8.9f), -1.3e-4f},
        {"a large angle", CVector3(-5, 4, -3), CVector3(0, 1, 1), 1000.0f},
        {"negative zeros come out positive", CVector3(-0.0f, -0.0f, -0.0f), CVector3(), 1.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        D3DMATRIX m;
        MatrixRotationAxis(m, c.axis, c.angle);
        CVector3 viaMatrix = c.v;
        Vec3TransformCoord(&viaMatrix, m);
        const CVector3 turned = Rotate3(RotationAxis3(c.axis, c.angle), c.v);
        // memcmp compares bytes, so a last-bit difference fails, and so does +0 against -0, which
        // the zero-axis case with negative zeros exercises.
        EXPECT_EQ(0, std::memcmp(&viaMatrix, &turned, sizeof turned))
            << turned.x << " " << turned.y << " " << turned.z << " against " << viaMatrix.x << " " << viaMatrix.y << " "
            << viaMatrix.z;
    }
}

TEST(MatrixTest, PointerFunctionsRefuseNullAndWriteNothing)
{
    const CVector3 a(1, 2, 3), b(4, 5, 6);
    const CVector3 sentinel(9, 9, 9);
    CVector3 out = sentinel;
    // A null input gives nullptr back and leaves out at the sentinel; the scalar functions return
    // 0 instead.
    EXPECT_EQ(nullptr, Vec3Add(&out, nullptr, &b));
    EXPECT_EQ(nullptr, Vec3Subtract(&out, &a, nullptr));
    EXPECT_EQ(nullptr, Vec3Cross(nullptr, &a, &b));
    EXPECT_EQ(nullptr, Vec3Scale(&out, nullptr, 2));
    EXPECT_EQ(nullptr, Vec3RotateAxis(&out, &a, nullptr, 1));
    EXPECT_EQ(nullptr, Vec3ProjectRowCoord(&out, nullptr, D3DMATRIX{}));
    EXPECT_EQ(1, Vector3Equal(sentinel, out));
    EXPECT_EQ(0.0, Vec3Dot(nullptr, &b));
    EXPECT_EQ(0.0f, Vec3Length(nullptr));
    EXPECT_EQ(nullptr, Vec3Normalize(nullptr));
    EXPECT_EQ(nullptr, Vec3TransformCoord(nullptr, D3DMATRIX{}));

    EXPECT_EQ(&out, Vec3Add(&out, &a, &b));
    EXPECT_EQ(1, Vector3Equal(CVector3(5, 7, 9), out));
    EXPECT_EQ(&out, Vec3Subtract(&out, &a, &b));
    EXPECT_EQ(1, Vector3Equal(CVector3(-3, -3, -3), out));
    // a × b = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3), and a · b = 4 + 10 + 18 = 32.
    EXPECT_EQ(&out, Vec3Cross(&out, &a, &b));
    EXPECT_EQ(1, Vector3Equal(CVector3(-3, 6, -3), out));
    EXPECT_EQ(&out, Vec3Scale(&out, &a, 0.5f));
    EXPECT_EQ(1, Vector3Equal(CVector3(0.5f, 1, 1.5f), out));
    EXPECT_EQ(32.0, Vec3Dot(&a, &b));
    CVector3 v(0, 3, 4);
    EXPECT_EQ(5.0f, Vec3Length(&v));
    EXPECT_EQ(&v, Vec3Normalize(&v));
    EXPECT_EQ(1, Vector3Equal(CVector3(0, 0.6f, 0.8f), v));
    CVector3 zero;
    // The zero vector stays zero rather than being divided by its zero length.
    Vec3Normalize(&zero);
    EXPECT_EQ(1, Vector3Equal(CVector3(), zero));
}

TEST(MatrixTest, TransformsDivideByWOnlyWhenItMeansSomething)
{
    struct SCase
    {
        const char* szName;
        float w;
        float fDivisor;
    };
    // Any non-zero w divides the result, negative ones too, and only w = 0 is left undivided; with
    // w 2, (1, 2, 3) + (10, 20, 30) = (11, 22, 33) becomes (5.5, 11, 16.5).
    const SCase cases[] = {
        {"w exactly 1", 1.0f, 1.0f},
        {"w 0: no division (point in the camera plane)", 0.0f, 1.0f},
        {"w 2", 2.0f, 2.0f},
        {"w -0.5", -0.5f, -0.5f},
    };
    const CVector3 p(1, 2, 3);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Column form: translation (10, 20, 30) in column 3, w from row 3's constant.
        D3DMATRIX column;
        MatrixSetIdentity(column);
        column.m[0][3] = 10;
        column.m[1][3] = 20;
        column.m[2][3] = 30;
        // Row 3 is (0, 0, 0, w), so in column form w comes out as c.w whatever the point.
        column.m[3][3] = c.w;
        CVector3 v = p;
        EXPECT_EQ(&v, Vec3TransformCoord(&v, column));
        ExpectNear(CVector3(11 / c.fDivisor, 22 / c.fDivisor, 33 / c.fDivisor), v, 1e-6);

        // Row form: the same translation in row 3.
        D3DMATRIX row = Translation(10, 20, 30);
        // In row form w comes from column 3, whose rows 0-2 are zero here, so it is again just
        // m33.
        row.m[3][3] = c.w;
        ExpectNear(CVector3(11 / c.fDivisor, 22 / c.fDivisor, 33 / c.fDivisor), RowTransformed(p, row), 1e-6);
        CVector3 projected;
        // The projecting form writes into a separate output and divides by w in the same way.
        EXPECT_EQ(&projected, Vec3ProjectRowCoord(&projected, &p, row));
        ExpectNear(CVector3(11 / c.fDivisor, 22 / c.fDivisor, 33 / c.fDivisor), projected, 1e-6);
    }
}
