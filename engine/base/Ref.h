#pragma once

#include <cassert>
#include <memory>
#include <vector>

namespace engine {

// Intrusive reference count. An object made by a `create()` function starts with a count of 1 owned by the
// current frame's release pool; whoever keeps it (a parent node, a cache, a RefPtr) retains it. When the pool
// drains at the end of the frame, objects nobody retained are destroyed.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++m_referenceCount; }
    // Drops one reference; the object is deleted when the count reaches zero.
    void release() {
        assert(m_referenceCount > 0);
        if (--m_referenceCount == 0) delete this;
    }
    // Hands one reference to the release pool, which releases it when it drains. Returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount; }

    // Shared flag that turns false when this object is destroyed; backs WeakRef.
    const std::shared_ptr<bool>& lifeFlag() const;

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned m_referenceCount = 1;
    mutable std::shared_ptr<bool> m_alive;
};

// The per-frame release pool. The director drains it once per frame, after the frame's logic.
class ReleasePool {
public:
    static ReleasePool& instance();
    void add(Ref* object);
    // Releases every object added so far. Objects added while draining are released in the same call.
    void drain();
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_spare; // the room of the batch drained last, handed back to m_objects at the next drain
};

// Owning smart pointer over Ref: retains on copy, releases on destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : m_object(object) {
        if (m_object) m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~RefPtr() {
        if (m_object) m_object->release();
    }
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

private:
    T* m_object = nullptr;
};

// Non-owning handle that answers null once the object is destroyed. Use it in closures that may outlive the
// node they mention (a delayed callback naming another unit).
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : m_object(object) {
        if (object) m_alive = object->lifeFlag();
    }
    T* get() const { return (m_alive && *m_alive) ? m_object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* m_object = nullptr;
    std::shared_ptr<bool> m_alive;
};

// Creates T, runs init(args...), and hands it to the release pool. Answers null (and frees the object) when
// init() fails. The usual body of a class's static create().
template <class T, class... Args> T* createObject(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
