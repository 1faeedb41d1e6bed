// The container side of an ActiveX control hosted by a CWnd
// (CWnd::CreateControl): the control's client site, in-place site and
// frame, the ambient properties it asks for, and the sink on its event
// connection point. The site belongs to the window object that created the
// control; it hands ambient-property questions and events to that object's
// virtual handlers and drops them once the object has let it go.
#include "classlib/Core.h"

#ifndef CLASSLIB_OLECONTROLSITE_H
#define CLASSLIB_OLECONTROLSITE_H

#include <ole2.h>
#include <ocidl.h>

class CWnd;
class COleEventSink;

class COleControlSite : public IOleClientSite,
                        public IOleInPlaceSite,
                        public IOleInPlaceFrame,
                        public IDispatch {
 public:
  // The site of a control that owner will wrap, placed in container at
  // rect. The new site holds one reference, the owner's.
  COleControlSite(CWnd* owner, HWND container, const RECT& rect);

  // Makes the control of class clsid, activates it in place and connects
  // the event sink (to eventsIid, else the control's default source). The
  // control's window, or null (then nothing of the control is left).
  HWND CreateControl(REFCLSID clsid, const IID* eventsIid);
  // Deactivates, closes and releases the control; the owner is forgotten,
  // so no event or question reaches it afterwards.
  void DestroyControl();

  IUnknown* GetControlUnknown() const { return m_control; }
  CWnd* GetOwner() const { return m_owner; }

  // The site's own answer to an ambient property, when the owner gives
  // none: user mode, no UI dead, no hatching or grab handles, no message
  // reflection. FALSE for properties it does not know.
  static BOOL GetDefaultAmbientProperty(DISPID id, VARIANT* value);

  // Hands an event to the owner (the sink calls it).
  void FireEvent(DISPID id, DISPPARAMS* params);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleClientSite
  STDMETHODIMP SaveObject() override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override;
  STDMETHODIMP OnShowWindow(BOOL show) override;
  STDMETHODIMP RequestNewObjectLayout() override;

  // IOleWindow (shared by the in-place site and the frame)
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override;
  STDMETHODIMP OnInPlaceActivate() override;
  STDMETHODIMP OnUIActivate() override;
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip,
                                LPOLEINPLACEFRAMEINFO frameInfo) override;
  STDMETHODIMP Scroll(SIZE extent) override;
  STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
  STDMETHODIMP OnInPlaceDeactivate() override;
  STDMETHODIMP DiscardUndoState() override;
  STDMETHODIMP DeactivateAndUndo() override;
  STDMETHODIMP OnPosRectChange(LPCRECT position) override;

  // IOleInPlaceUIWindow and IOleInPlaceFrame
  STDMETHODIMP GetBorder(LPRECT border) override;
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
  STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  STDMETHODIMP SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
  STDMETHODIMP RemoveMenus(HMENU shared) override;
  STDMETHODIMP SetStatusText(LPCOLESTR text) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;
  STDMETHODIMP TranslateAccelerator(LPMSG message, WORD id) override;

  // IDispatch: the ambient properties (property gets only).
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  virtual ~COleControlSite();
  COleControlSite(const COleControlSite&) = delete;
  COleControlSite& operator=(const COleControlSite&) = delete;

  BOOL ConnectEvents(const IID* eventsIid);
  void DisconnectEvents();

  LONG m_refs;
  CWnd* m_owner;
  HWND m_container;
  RECT m_rect;
  IOleObject* m_control;
  IOleInPlaceObject* m_inPlace;
  IConnectionPoint* m_connection;
  COleEventSink* m_sink;
  DWORD m_cookie;
};

#endif  // CLASSLIB_OLECONTROLSITE_H
