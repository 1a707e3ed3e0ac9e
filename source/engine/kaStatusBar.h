#ifndef KA_STATUS_BAR_H
#define KA_STATUS_BAR_H

#include "engine/kaDatabaseUnique.h"
#include "engine/kaGuiObject.h"
#include "engine/kaRefPtr.h"

class kaFiniteStateMachine;
class kaStatusObject;

// A set of status objects updated and drawn together while the bar is
// visible. It starts hidden; its owner shows it.
class kaStatusBar : public kaGuiObject
{
public:
    kaStatusBar();
    ~kaStatusBar() override;

    void Update(float frameFactor) override;
    void Draw(kaGuiSurface* surface) override;

    void AddStatusObject(kaStatusObject* object);
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    kaFiniteStateMachine* GetStateMachine() const { return m_stateMachine; }
    kaDatabaseUnique& GetObjects() { return m_objects; }

private:
    bool m_visible;
    kaFiniteStateMachine* m_stateMachine;
    kaDatabaseUnique m_objects;
};

#endif
