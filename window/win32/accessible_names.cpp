// The GUIDs of the annotation service are defined here, once.
#include <initguid.h>

#include "window/win32/accessible_names.h"

#include <oleacc.h>

namespace window {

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
    if (!m_started) {
        m_started = true;
        // S_FALSE (started already on this thread) is balanced by CoUninitialize as well.
        m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&m_services))))
            m_services = nullptr;
    }
    if (m_services && SUCCEEDED(m_services->SetHwndPropStr(
                          control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                          const_cast<LPWSTR>(name.c_str()))))
        m_named.push_back(control);
}

void AccessibleNames::clear()
{
    for (const HWND control : m_named) {
        m_services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   &PROPID_ACC_NAME, 1);
    }
    m_named.clear();
}

}  // namespace window
