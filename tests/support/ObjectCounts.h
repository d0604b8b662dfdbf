// The one leak check of every test program: the live GDI objects of each
// kind when a check is made, compared with those at a later moment, with
// every kind that changed named on failure. Plain raster platform only.
#pragma once

#include "gdiplatform.h"

#include <gtest/gtest.h>

namespace quillane::test {

class GdiCounts
{
public:
    GdiCounts()
        : m_start(quillane::gdi::GetObjectCounts())
    {}

    // The live objects of all kinds when the counts were taken.
    int TotalAtStart() const { return m_start.Total(); }

    // Success when every kind's count is back where it started.
    ::testing::AssertionResult Unchanged() const
    {
        const auto now = quillane::gdi::GetObjectCounts();
        if (now.bitmaps == m_start.bitmaps && now.regions == m_start.regions && now.pens == m_start.pens &&
            now.brushes == m_start.brushes && now.palettes == m_start.palettes && now.dcs == m_start.dcs)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "live objects changed: bitmaps " << m_start.bitmaps << " -> " << now.bitmaps << ", regions "
               << m_start.regions << " -> " << now.regions << ", pens " << m_start.pens << " -> " << now.pens
               << ", brushes " << m_start.brushes << " -> " << now.brushes << ", palettes " << m_start.palettes
               << " -> " << now.palettes << ", dcs " << m_start.dcs << " -> " << now.dcs;
    }

private:
    quillane::gdi::ObjectCounts m_start;
};

// A fixture whose tests must give back every GDI object they make: counted
// when the test starts, checked after Base's own tear-down.
template <class Base = ::testing::Test>
class GivesObjectsBack : public Base
{
protected:
    void SetUp() override
    {
        m_counts = GdiCounts();
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        quillane::gdi::DeleteTempObjects();
        EXPECT_TRUE(m_counts.Unchanged()) << "GDI objects leaked or freed twice";
    }

    GdiCounts m_counts;
};

} // namespace quillane::test
