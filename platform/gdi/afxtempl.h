// afxtempl.h - the collection template the control keeps its layers in.
//
// CArray<TYPE, ARG_TYPE> is a growable array held in one block of storage.
// Elements are moved only by TYPE's copy construction and assignment, never
// by copying raw bytes, so element types that own resources (bitmaps,
// regions) re-create them on every move:
//   - growing to larger storage copy-constructs every element there and then
//     destroys the old ones;
//   - RemoveAt assigns every later element one place down, in ascending
//     order, then destroys the surplus elements at the end;
//   - InsertAt copy-constructs the new last places and assigns the others one
//     place up, in descending order.
#pragma once

#include <cassert>
#include <cstddef>
#include <new>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray
{
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    virtual ~CArray() { RemoveAll(); }

    // Size
    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }

    // Changes the number of elements. New elements are default-constructed;
    // surplus ones are destroyed. nGrowBy (when not -1) sets how many places
    // the storage grows by at least when it must grow.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        assert(nNewSize >= 0);
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize < 0)
            nNewSize = 0;
        if (nNewSize == 0) {
            RemoveAll();
            return;
        }
        if (nNewSize > m_nMaxSize)
            Reallocate(GrownCapacity(nNewSize));
        for (int i = m_nSize; i < nNewSize; ++i)
            ::new (static_cast<void*>(m_pData + i)) TYPE();
        for (int i = nNewSize; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize = nNewSize;
    }

    // Destroys every element and frees the storage.
    void RemoveAll()
    {
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        ::operator delete(static_cast<void*>(m_pData));
        m_pData = nullptr;
        m_nSize = 0;
        m_nMaxSize = 0;
    }

    // Element access
    TYPE GetAt(int nIndex) const
    {
        assert(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        assert(nIndex >= 0 && nIndex < m_nSize);
        m_pData[nIndex] = newElement;
    }
    TYPE& ElementAt(int nIndex)
    {
        assert(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    const TYPE& ElementAt(int nIndex) const
    {
        assert(nIndex >= 0 && nIndex < m_nSize);
        return m_pData[nIndex];
    }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](int nIndex) const { return ElementAt(nIndex); }

    // Direct access to the elements; valid until the next add, insert,
    // remove or resize.
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }

    // Appends a copy of newElement and returns its index. The element may
    // belong to this array: it is copied before the old storage goes.
    int Add(ARG_TYPE newElement)
    {
        const int nIndex = m_nSize;
        if (m_nSize == m_nMaxSize) {
            const int nCapacity = GrownCapacity(m_nSize + 1);
            TYPE* pNew = Allocate(nCapacity);
            ::new (static_cast<void*>(pNew + nIndex)) TYPE(newElement);
            MoveInto(pNew, nCapacity);
        } else {
            ::new (static_cast<void*>(m_pData + nIndex)) TYPE(newElement);
        }
        ++m_nSize;
        return nIndex;
    }

    // Inserts nCount copies of newElement before nIndex (at the end when
    // nIndex is the size or beyond it).
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        assert(nIndex >= 0 && nCount >= 0);
        if (nCount <= 0)
            return;
        // Work on a copy: the element may be one of ours and move below.
        const TYPE value(newElement);
        if (nIndex >= m_nSize) {
            // Default places up to nIndex, then the copies.
            if (nIndex > m_nSize)
                SetSize(nIndex);
            for (int i = 0; i < nCount; ++i)
                Add(value);
            return;
        }
        const int nOldSize = m_nSize;
        const int nNewSize = nOldSize + nCount;
        if (nNewSize > m_nMaxSize)
            Reallocate(GrownCapacity(nNewSize));
        // New places at the end: copy-construct from the elements that move
        // into them, or from the value where the gap itself reaches there.
        for (int i = nNewSize - 1; i >= nOldSize; --i) {
            const int nFrom = i - nCount;
            if (nFrom >= nIndex)
                ::new (static_cast<void*>(m_pData + i)) TYPE(m_pData[nFrom]);
            else
                ::new (static_cast<void*>(m_pData + i)) TYPE(value);
        }
        m_nSize = nNewSize;
        // Places that already held elements: assign, highest first.
        for (int i = nOldSize - 1; i >= nIndex; --i) {
            const int nFrom = i - nCount;
            if (nFrom >= nIndex)
                m_pData[i] = m_pData[nFrom];
            else
                m_pData[i] = value;
        }
    }

    // Removes nCount elements from nIndex: later elements are assigned down,
    // lowest first, and the surplus places at the end are destroyed.
    void RemoveAt(int nIndex, int nCount = 1)
    {
        assert(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
        if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize)
            return;
        if (nCount > m_nSize - nIndex)
            nCount = m_nSize - nIndex;
        for (int i = nIndex; i + nCount < m_nSize; ++i)
            m_pData[i] = m_pData[i + nCount];
        for (int i = m_nSize - nCount; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        m_nSize -= nCount;
    }

private:
    static TYPE* Allocate(int nCapacity)
    {
        return static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<std::size_t>(nCapacity)));
    }

    // Storage size for at least nMin elements: the grow step, by default an
    // eighth of the present size, at least 4 and at most 1024.
    int GrownCapacity(int nMin) const
    {
        int nGrowBy = m_nGrowBy;
        if (nGrowBy <= 0) {
            nGrowBy = m_nSize / 8;
            nGrowBy = nGrowBy < 4 ? 4 : (nGrowBy > 1024 ? 1024 : nGrowBy);
        }
        int nCapacity = m_nMaxSize + nGrowBy;
        if (nCapacity < nMin)
            nCapacity = nMin;
        return nCapacity;
    }

    // Copy-constructs the present elements into pNew (of nCapacity places),
    // destroys the old ones and frees the old storage.
    void MoveInto(TYPE* pNew, int nCapacity)
    {
        for (int i = 0; i < m_nSize; ++i)
            ::new (static_cast<void*>(pNew + i)) TYPE(m_pData[i]);
        for (int i = 0; i < m_nSize; ++i)
            m_pData[i].~TYPE();
        ::operator delete(static_cast<void*>(m_pData));
        m_pData = pNew;
        m_nMaxSize = nCapacity;
    }

    void Reallocate(int nCapacity) { MoveInto(Allocate(nCapacity), nCapacity); }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = -1;
};
