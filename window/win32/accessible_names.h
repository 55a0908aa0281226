#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct IAccPropServices;

namespace window {

// The names a screen reader announces for controls that nothing visible names (a list with no
// label, a bar, an icon), held for as long as the controls live.
class AccessibleNames {
public:
    AccessibleNames() = default;
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;
    ~AccessibleNames();

    // Names `control`. Where the system keeps no such names it stays as it was.
    void set(HWND control, const std::wstring& name);

    // Gives `control` the description `text`, what a screen reader reads after its name, and
    // tells screen readers that it changed. Where the system keeps no such texts, nothing.
    void describe(HWND control, const std::wstring& text);

    // Takes every name back, as the controls are destroyed.
    void clear();

private:
    void annotate(HWND control, const GUID& property, const std::wstring& text);

    bool m_started = false;     // the annotation service was asked for
    bool m_comStarted = false;  // and COM started for it on this thread
    IAccPropServices* m_services = nullptr;
    std::vector<HWND> m_named;
};

}  // namespace window
