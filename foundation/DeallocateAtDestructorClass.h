#pragma once

// Base of the scope owners: holds a value and releases nothing itself. Setting the
// value to NULL (or 0) gives the ownership up.
template <class T>
class DeallocateAtDestructorClass
{
public:
    explicit DeallocateAtDestructorClass(T value) : m_value(value) {}
    virtual ~DeallocateAtDestructorClass() {}

    T m_value;

private:
    DeallocateAtDestructorClass(const DeallocateAtDestructorClass&);
    DeallocateAtDestructorClass& operator=(const DeallocateAtDestructorClass&);
};

template <class T1, class T2>
class DeallocateAtDestructorClass2
{
public:
    DeallocateAtDestructorClass2(T1 value1, T2 value2) : m_value1(value1), m_value2(value2) {}
    virtual ~DeallocateAtDestructorClass2() {}

    T1 m_value1;
    T2 m_value2;

private:
    DeallocateAtDestructorClass2(const DeallocateAtDestructorClass2&);
    DeallocateAtDestructorClass2& operator=(const DeallocateAtDestructorClass2&);
};
