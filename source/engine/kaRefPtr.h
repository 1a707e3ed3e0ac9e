#ifndef KA_REF_PTR_H
#define KA_REF_PTR_H

// Holds one reference on a GUI_Object-derived object. Assigning a new object
// takes a reference on it and releases the one on the old occupant, so the
// holder owns exactly one reference on what it holds.
template <class T>
class kaRefPtr
{
public:
    kaRefPtr() : m_object(nullptr) {}
    kaRefPtr(const kaRefPtr& other) : m_object(nullptr) { Assign(other.m_object); }
    ~kaRefPtr() { Assign(nullptr); }

    kaRefPtr& operator=(const kaRefPtr& other)
    {
        Assign(other.m_object);
        return *this;
    }

    // Takes a reference on object; a freshly made object (count 1) is then
    // shared by its maker and the holder, so makers release theirs.
    void Assign(T* object)
    {
        if (object == m_object)
            return;
        if (object)
            object->IncRef();
        T* old = m_object;
        m_object = object;
        if (old)
            old->DecRef();
    }

    // Takes over the maker's reference of a freshly made object.
    void Adopt(T* object)
    {
        Assign(object);
        if (object)
            object->DecRef();
    }

    void Reset() { Assign(nullptr); }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

#endif
