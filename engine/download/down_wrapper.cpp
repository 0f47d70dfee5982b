/*
 * Binds the engine library at run time: the constructor loads it and looks up the exports once,
 * and each forwarder tests its pointer before calling through it. The pointers hold only while the
 * library stays mapped, so no forwarder may run once the destructor has freed it.
 */
#include "download/down_wrapper.h"

namespace {

template <typename Fn>
Fn Resolve(HMODULE module, const char* name) {
    // The cast is unchecked: Fn must match the export's real signature and calling convention, or
    // the call passes its arguments wrongly. A name the library lacks comes back as null and stays
    // null through both casts.
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

DownWrapper::DownWrapper(const wchar_t* dllPath) : m_module(nullptr), m_leaveLoaded(FALSE) {
    // By full path only, and with the library's own folder first in its
    // dependency search, so nothing is picked up from the current directory.
    if (dllPath && *dllPath) m_module = LoadLibraryExW(dllPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    m_init = Resolve<VoidBoolFn>(m_module, "XL_Init");
    m_unInit = Resolve<VoidBoolFn>(m_module, "XL_UnInit");
    m_createTask = Resolve<CreateFn>(m_module, "XL_CreateTask");
    m_deleteTask = Resolve<IdFn>(m_module, "XL_DeleteTask");
    m_startTask = Resolve<IdFn>(m_module, "XL_StartTask");
    m_stopTask = Resolve<IdFn>(m_module, "XL_StopTask");
    m_queryTaskInfo = Resolve<FARPROC>(m_module, "XL_QueryTaskInfo");
    m_queryTaskInfoEx = Resolve<QueryExFn>(m_module, "XL_QueryTaskInfoEx");
    m_setSpeedLimit = Resolve<IntFn>(m_module, "XL_SetSpeedLimit");
    m_setUploadSpeedLimit = Resolve<IntIntFn>(m_module, "XL_SetUploadSpeedLimit");
    m_delTempFile = Resolve<ParamsFn>(m_module, "XL_DelTempFile");
    m_setProxy = Resolve<FARPROC>(m_module, "XL_SetProxy");
    m_setUserAgent = Resolve<FARPROC>(m_module, "XL_SetUserAgent");
    m_getFileSizeWithUrl = Resolve<FARPROC>(m_module, "XL_GetFileSizeWithUrl");
    m_parseThunderPrivateUrl = Resolve<FARPROC>(m_module, "XL_ParseThunderPrivateUrl");
    m_setAdditionInfo = Resolve<FARPROC>(m_module, "XL_SetAdditionInfo");
    m_setFileIdAndSize = Resolve<FARPROC>(m_module, "XL_SetFileIdAndSize");
    m_forceStopTask = Resolve<FARPROC>(m_module, "XL_ForceStopTask");
}

DownWrapper::~DownWrapper() {
    // Balances the one successful load. UnInit is not called here, so an owner that needs it must
    // call it before destroying the object.
    if (m_module && !m_leaveLoaded) FreeLibrary(m_module);
}

// FALSE covers both a missing export and a library that refused; the caller cannot tell them
// apart.
BOOL DownWrapper::Init() { return m_init ? m_init() : FALSE; }
BOOL DownWrapper::UnInit() { return m_unInit ? m_unInit() : FALSE; }
DWORD DownWrapper::CreateTask(XLTaskParams* params) { return m_createTask ? m_createTask(params) : 0; }
BOOL DownWrapper::DeleteTask(DWORD id) { return m_deleteTask ? m_deleteTask(id) : FALSE; }
BOOL DownWrapper::StartTask(DWORD id) { return m_startTask ? m_startTask(id) : FALSE; }
BOOL DownWrapper::StopTask(DWORD id) { return m_stopTask ? m_stopTask(id) : FALSE; }
BOOL DownWrapper::QueryTaskInfoEx(DWORD id, XLTaskInfo* info) {
    // Without the export, info is left untouched, so the caller must check the answer before
    // reading the record.
    return m_queryTaskInfoEx ? m_queryTaskInfoEx(id, info) : FALSE;
}
void DownWrapper::SetSpeedLimit(int limit) {
    if (m_setSpeedLimit) m_setSpeedLimit(limit);
}
void DownWrapper::SetUploadSpeedLimit(int first, int second) {
    if (m_setUploadSpeedLimit) m_setUploadSpeedLimit(first, second);
}
BOOL DownWrapper::DelTempFile(XLTaskParams* params) { return m_delTempFile ? m_delTempFile(params) : FALSE; }
