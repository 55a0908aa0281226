// The GUIDs of the annotation service are defined here, once.
#include <initguid.h>

#include "window/win32/accessible_names.h"

#include <oleacc.h>

namespace window {

// The order matters: clear() still calls the service, and the service has to be released before
// COM is shut down on this thread.
AccessibleNames::~AccessibleNames()
{
    clear();
    if (m_services)
        m_services->Release();
    if (m_comStarted)
        CoUninitialize();
}

void AccessibleNames::set(HWND control, const std::wstring& name)
{
    annotate(control, PROPID_ACC_NAME, name);
}

void AccessibleNames::describe(HWND control, const std::wstring& text)
{
    annotate(control, PROPID_ACC_DESCRIPTION, text);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

// The service is asked for once, at the first call; after a failure m_services stays null and
// later calls set no property. A control goes into m_named only when its property was stored, so a
// non-empty m_named implies a service.
void AccessibleNames::annotate(HWND control, const GUID& property, const std::wstring& text)
{
    if (!m_started) {
        m_started = true;
        // S_FALSE (started already on this thread) is balanced by CoUninitialize as well.
        m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&m_services))))
            m_services = nullptr;
    }
    if (m_services && SUCCEEDED(m_services->SetHwndPropStr(
                          control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property,
                          const_cast<LPWSTR>(text.c_str()))))
        m_named.push_back(control);
}

// Both properties are cleared for each entry, whichever was set. A control that was named and
// described is listed twice, and the second pass finds nothing left to clear.
void AccessibleNames::clear()
{
    const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
    for (const HWND control : m_named) {
        m_services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   properties, 2);
    }
    m_named.clear();
}

}  // namespace window
