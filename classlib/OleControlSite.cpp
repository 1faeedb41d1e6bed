/*
 * Hosts an ActiveX control inside a CWnd. CWnd::CreateControl makes a site, which creates the
 * control, activates it in place and advises a sink for its events; the window then attaches to
 * the control's window. Events travel from sink to site to owner, and ambient property requests go
 * to the owner first and then to the site's defaults. Site and sink are reference counted but keep
 * plain back pointers, so teardown clears those pointers before it releases anything.
 */
#include "classlib/OleControlSite.h"

#include <olectl.h>

#include "classlib/Wnd.h"

// The dispatch interface the control fires its events on. It answers for
// the event interface it was connected to and passes every call to the
// site, until the site lets it go.
class COleEventSink : public IDispatch {
 public:
  // The count starts at one for the creator. The site pointer is not counted, so Detach must be
  // called before the site goes away.
  COleEventSink(COleControlSite* site, REFIID events) : m_refs(1), m_site(site), m_events(events) {}

  // The control may still hold a reference to the sink; from here on its events are accepted and
  // dropped.
  void Detach() { m_site = NULL; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == NULL) return E_POINTER;
    // A connection point commonly asks for the event interface itself. That is a dispatch
    // interface, so the same IDispatch pointer answers for it.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, m_events)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = NULL;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_refs); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG refs = InterlockedDecrement(&m_refs);
    // The count is returned from a local because the member is gone after the delete.
    if (refs == 0) delete this;
    return (ULONG)refs;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = NULL;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    // The params are passed on uncopied and belong to the caller, so a handler must copy what it
    // wants to keep.
    if (m_site != NULL) m_site->FireEvent(id, params);
    return S_OK;
  }

 private:
  // Private, so a sink ends through Release and cannot be put on the stack or deleted by outside
  // code.
  virtual ~COleEventSink() {}

  LONG m_refs;
  COleControlSite* m_site;
  // Held by value, since ConnectEvents passes a local variable.
  IID m_events;
};

COleControlSite::COleControlSite(CWnd* owner, HWND container, const RECT& rect)
    : m_refs(1),
      m_owner(owner),
      m_container(container),
      m_rect(rect),
      m_control(NULL),
      m_inPlace(NULL),
      m_connection(NULL),
      m_sink(NULL),
      m_cookie(0) {}

// Repeats harmlessly after an explicit DestroyControl, which leaves the members null.
COleControlSite::~COleControlSite() { DestroyControl(); }

HWND COleControlSite::CreateControl(REFCLSID clsid, const IID* eventsIid) {
  // One control per site: a second call fails and leaves the first control as it is.
  if (m_control != NULL) return NULL;
  IOleObject* control = NULL;
  if (FAILED(CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              IID_IOleObject, (void**)&control)) ||
      control == NULL) {
    return NULL;
  }
  m_control = control;
  HWND window = NULL;
  // The site first: controls such as the web browser read ambient
  // properties while they initialise.
  if (SUCCEEDED(m_control->SetClientSite(static_cast<IOleClientSite*>(this)))) {
    IPersistStreamInit* persist = NULL;
    // Gives a control that supports it a fresh initial state; one without this interface is still
    // accepted.
    if (SUCCEEDED(m_control->QueryInterface(IID_IPersistStreamInit, (void**)&persist)) && persist) {
      persist->InitNew();
      persist->Release();
    }
    m_control->SetHostNames(L"Container", NULL);
    // A copy, because a control calling OnPosRectChange during activation overwrites m_rect.
    RECT position = m_rect;
    if (SUCCEEDED(m_control->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL,
                                    static_cast<IOleClientSite*>(this), 0, m_container,
                                    &position)) &&
        SUCCEEDED(m_control->QueryInterface(IID_IOleInPlaceObject, (void**)&m_inPlace)) &&
        m_inPlace != NULL) {
      m_inPlace->GetWindow(&window);
    }
  }
  // The single test for failure: a refused site, a failed activation, a missing in-place interface
  // and a control without a window all arrive here with window still null. The cleanup also
  // forgets the owner, so a fresh site is needed to try again.
  if (window == NULL) {
    DestroyControl();
    return NULL;
  }
  // The result is ignored on purpose of use: a control without a matching event source is still
  // hosted, only silent.
  ConnectEvents(eventsIid);
  return window;
}

// An interface given by the caller wins; otherwise the control is asked for its default source.
// Returns FALSE, with the connection members unchanged, when there is no interface, no connection
// point or no successful Advise.
BOOL COleControlSite::ConnectEvents(const IID* eventsIid) {
  IID events = IID_NULL;
  if (eventsIid != NULL) {
    events = *eventsIid;
  } else {
    IProvideClassInfo2* info = NULL;
    if (SUCCEEDED(m_control->QueryInterface(IID_IProvideClassInfo2, (void**)&info)) && info) {
      if (FAILED(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events))) events = IID_NULL;
      info->Release();
    }
  }
  if (IsEqualIID(events, IID_NULL)) return FALSE;
  IConnectionPointContainer* points = NULL;
  if (FAILED(m_control->QueryInterface(IID_IConnectionPointContainer, (void**)&points)) ||
      points == NULL) {
    return FALSE;
  }
  IConnectionPoint* point = NULL;
  const HRESULT found = points->FindConnectionPoint(events, &point);
  points->Release();
  if (FAILED(found) || point == NULL) return FALSE;
  COleEventSink* sink = new COleEventSink(this, events);
  DWORD cookie = 0;
  // On failure the sink is detached before the release, in case the control kept a reference. On
  // success m_sink keeps the creation reference and m_connection the one from FindConnectionPoint.
  if (FAILED(point->Advise(sink, &cookie))) {
    sink->Detach();
    sink->Release();
    point->Release();
    return FALSE;
  }
  m_connection = point;
  m_sink = sink;
  m_cookie = cookie;
  return TRUE;
}

// Unadvise needs both the connection point and its cookie, so it comes before the release. The
// sink is detached even though the connection has ended, as others may still hold it.
void COleControlSite::DisconnectEvents() {
  if (m_connection != NULL) {
    m_connection->Unadvise(m_cookie);
    m_connection->Release();
    m_connection = NULL;
  }
  if (m_sink != NULL) {
    m_sink->Detach();
    m_sink->Release();
    m_sink = NULL;
  }
  m_cookie = 0;
}

// The owner is cleared first, so events and property requests raised while the control shuts down
// no longer reach it. The event connection goes next, then the in-place state, then the control.
void COleControlSite::DestroyControl() {
  m_owner = NULL;
  DisconnectEvents();
  if (m_inPlace != NULL) {
    m_inPlace->InPlaceDeactivate();
    m_inPlace->Release();
    m_inPlace = NULL;
  }
  if (m_control != NULL) {
    IOleObject* control = m_control;
    // Cleared before Close, which can call back into the site; a nested DestroyControl then finds
    // no control to close twice.
    m_control = NULL;
    control->Close(OLECLOSE_NOSAVE);
    // Makes the control give up its reference to the site, which would otherwise keep the two
    // alive together.
    control->SetClientSite(NULL);
    control->Release();
  }
}

// A known property overwrites value without clearing it, so value must not hold anything that
// needs freeing. For an unknown one it is left untouched.
BOOL COleControlSite::GetDefaultAmbientProperty(DISPID id, VARIANT* value) {
  if (value == NULL) return FALSE;
  switch (id) {
    case DISPID_AMBIENT_USERMODE:
      VariantInit(value);
      value->vt = VT_BOOL;
      value->boolVal = VARIANT_TRUE;
      return TRUE;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_MESSAGEREFLECT:
      VariantInit(value);
      value->vt = VT_BOOL;
      value->boolVal = VARIANT_FALSE;
      return TRUE;
    default:
      return FALSE;
  }
}

void COleControlSite::FireEvent(DISPID id, DISPPARAMS* params) {
  if (m_owner == NULL) return;
  // The handler may destroy the control; the site stays until it returns.
  AddRef();
  // Nothing after this call may use m_owner, since the handler can end in DestroyControl. The
  // handler's BOOL result is not used.
  m_owner->OnControlEvent(id, params);
  Release();
}

STDMETHODIMP COleControlSite::QueryInterface(REFIID iid, void** out) {
  if (out == NULL) return E_POINTER;
  *out = NULL;
  // Each base interface has its own pointer within the object, so the cast chooses which one is
  // returned. IUnknown must come from the same base each time, because COM compares those pointers
  // to establish identity.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    *out = static_cast<IOleClientSite*>(this);
  } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
    *out = static_cast<IOleInPlaceSite*>(this);
  } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
    *out = static_cast<IOleInPlaceFrame*>(this);
  } else if (IsEqualIID(iid, IID_IDispatch)) {
    *out = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) COleControlSite::AddRef() { return (ULONG)InterlockedIncrement(&m_refs); }

STDMETHODIMP_(ULONG) COleControlSite::Release() {
  const LONG refs = InterlockedDecrement(&m_refs);
  if (refs == 0) delete this;
  return (ULONG)refs;
}

STDMETHODIMP COleControlSite::SaveObject() { return S_OK; }

STDMETHODIMP COleControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker) *moniker = NULL;
  return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::GetContainer(IOleContainer** container) {
  if (container) *container = NULL;
  return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::ShowObject() { return S_OK; }
STDMETHODIMP COleControlSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// Serves both the in-place site and the frame, so the control sees the container window as its
// parent in both roles.
STDMETHODIMP COleControlSite::GetWindow(HWND* window) {
  if (window == NULL) return E_POINTER;
  *window = m_container;
  return S_OK;
}

STDMETHODIMP COleControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::CanInPlaceActivate() { return S_OK; }
STDMETHODIMP COleControlSite::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP COleControlSite::OnUIActivate() { return S_OK; }

// The site acts as its own frame and reports no separate document window. Position and clip are
// the same rectangle, so the control is clipped to its own bounds.
STDMETHODIMP COleControlSite::GetWindowContext(IOleInPlaceFrame** frame,
                                               IOleInPlaceUIWindow** document, LPRECT position,
                                               LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) {
  if (frame == NULL || document == NULL || position == NULL || clip == NULL) return E_POINTER;
  *frame = static_cast<IOleInPlaceFrame*>(this);
  // The returned frame pointer carries a reference that the control releases.
  AddRef();
  *document = NULL;
  *position = m_rect;
  *clip = m_rect;
  if (frameInfo != NULL) {
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = m_container;
    frameInfo->haccel = NULL;
    frameInfo->cAccelEntries = 0;
  }
  return S_OK;
}

STDMETHODIMP COleControlSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP COleControlSite::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP COleControlSite::DiscardUndoState() { return S_OK; }
STDMETHODIMP COleControlSite::DeactivateAndUndo() { return S_OK; }

// Accepts whatever rectangle the control asks for. During activation m_inPlace may still be null;
// the rectangle is then only recorded.
STDMETHODIMP COleControlSite::OnPosRectChange(LPCRECT position) {
  if (position == NULL) return E_POINTER;
  m_rect = *position;
  if (m_inPlace != NULL) m_inPlace->SetObjectRects(&m_rect, &m_rect);
  return S_OK;
}

// Refuses border space, so controls cannot place toolbars around the container window.
STDMETHODIMP COleControlSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP COleControlSite::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }
STDMETHODIMP COleControlSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
STDMETHODIMP COleControlSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP COleControlSite::RemoveMenus(HMENU) { return S_OK; }
STDMETHODIMP COleControlSite::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP COleControlSite::EnableModeless(BOOL) { return S_OK; }
// S_FALSE tells the control that the keystroke was not translated here.
STDMETHODIMP COleControlSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

STDMETHODIMP COleControlSite::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

STDMETHODIMP COleControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = NULL;
  return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

// For example, a get of DISPID_AMBIENT_USERMODE that the owner declines returns VARIANT_TRUE from
// the defaults, while an id neither knows gives DISP_E_MEMBERNOTFOUND.
STDMETHODIMP COleControlSite::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*,
                                     VARIANT* result, EXCEPINFO*, UINT*) {
  if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
  VARIANT answer;
  VariantInit(&answer);
  BOOL answered = m_owner != NULL && m_owner->OnAmbientProperty(id, &answer);
  if (!answered) answered = GetDefaultAmbientProperty(id, &answer);
  if (!answered) return DISP_E_MEMBERNOTFOUND;
  // The plain copy hands any string or object in answer to the caller, so answer is cleared only
  // when nobody takes it. The caller's result must be an initialised VARIANT, as its old content
  // is freed first.
  if (result != NULL) {
    VariantClear(result);
    *result = answer;
  } else {
    VariantClear(&answer);
  }
  return S_OK;
}

// Needs a CWnd with neither window nor site, and a parent whose window exists.
BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT& rect,
                         CWnd* parent, UINT id) {
  if (m_hWnd != NULL || m_pCtrlSite != NULL || parent == NULL || parent->m_hWnd == NULL) {
    return FALSE;
  }
  COleControlSite* site = new COleControlSite(this, parent->m_hWnd, rect);
  const HWND window = site->CreateControl(clsid, GetControlEventsIid());
  if (window == NULL || !Attach(window)) {
    // Also covers a control that was created but could not be attached; closing it first lets it
    // drop its references before the creator's is released.
    site->DestroyControl();
    site->Release();
    return FALSE;
  }
  // Set only after attaching, so while OnAmbientProperty is called during creation
  // GetControlUnknown still returns NULL.
  m_pCtrlSite = site;
  if (windowName != NULL) ::SetWindowTextA(window, windowName);
  ::SetWindowLongPtrA(window, GWLP_ID, (LONG_PTR)id);
  ::ShowWindow(window, (style & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

// The pointer is borrowed: no reference is added, so a caller keeping it must call AddRef.
LPUNKNOWN CWnd::GetControlUnknown() const {
  return m_pCtrlSite != NULL ? m_pCtrlSite->GetControlUnknown() : NULL;
}

// FALSE means no answer and sends the site to its own defaults; an override fills the VARIANT and
// returns TRUE.
BOOL CWnd::OnAmbientProperty(DISPID, VARIANT*) { return FALSE; }

BOOL CWnd::OnControlEvent(DISPID, DISPPARAMS*) { return FALSE; }

void CWnd::DestroyControl() {
  if (m_pCtrlSite == NULL) return;
  COleControlSite* site = m_pCtrlSite;
  // Cleared before the shutdown, so a nested call returns at once.
  m_pCtrlSite = NULL;
  // The control owns its window and destroys it when it closes.
  if (m_hWnd != NULL) Detach();
  // Releasing the site alone would not be enough, since the control can hold references to it
  // until it is closed.
  site->DestroyControl();
  site->Release();
}
