// The script host on Windows: the COM object "ScriptControl" (JScript),
// driven through IDispatch.  Texts cross as BSTRs converted from and to GBK
// with code page 936.
#include "toolkit/win32/win32_script_host.h"

#include "toolkit/win32/win_api.h"

#include <objbase.h>
#include <oleauto.h>

#include "toolkit/text_codec.h"

namespace tk {
namespace {

// Converts the GBK text to UTF-16 and allocates a BSTR of that exact length; the caller owns it,
// and here it is freed through VariantClear in ClearArgs.
BSTR MakeBstr(const std::string& gbk) {
  const std::u16string units = GbkToUtf16(gbk);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units.data()), UINT(units.size()));
}

// A null BSTR reads as empty text; the length comes from SysStringLen, not from a terminator.
std::string BstrText(BSTR text) {
  if (!text) return {};
  return Utf16ToGbk(
      std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
}

// Returns DISPID_UNKNOWN for a name the object does not know, which InvokeId then answers with
// DISP_E_MEMBERNOTFOUND without calling Invoke.
DISPID DispatchId(IDispatch* object, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)))
    return DISPID_UNKNOWN;
  return id;
}

// Invokes `id` with the arguments (first argument first); *result optional.
HRESULT InvokeId(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT>& args,
                 VARIANT* result) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  // IDispatch takes rgvarg last argument first, so {"f", 3} goes as {3, "f"}; the copies share the
  // BSTRs of `args`, which the caller still owns and clears.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params = {};
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = UINT(reversed.size());
  // A property put must name its one argument DISPID_PROPERTYPUT.
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  EXCEPINFO error = {};
  const HRESULT hr =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &error, nullptr);
  // The caller owns any strings a failed call puts in EXCEPINFO; freeing a null BSTR does nothing.
  SysFreeString(error.bstrSource);
  SysFreeString(error.bstrDescription);
  SysFreeString(error.bstrHelpFile);
  return hr;
}

bool Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result) {
  return SUCCEEDED(InvokeId(object, id, flags, args, result));
}

// The returned VARIANT owns its BSTR until VariantClear.
VARIANT TextArg(const std::string& gbk) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = MakeBstr(gbk);
  return v;
}

void ClearArgs(std::vector<VARIANT>& args) {
  for (VARIANT& v : args) VariantClear(&v);
}

// "Run" passes the function's arguments as its parameter array.  Wine's
// control takes at most one of them that way (DISP_E_BADPARAMCOUNT beyond);
// the function is then called through the script's "CodeObject", which
// runs the same script function with the same arguments.
class ComScriptHost : public ScriptHost {
 public:
  // Takes over the caller's reference to `control`. `run_` is looked up once; if it is missing,
  // every call fails with DISP_E_MEMBERNOTFOUND and so never falls back to CodeObject.
  explicit ComScriptHost(IDispatch* control)
      : control_(control), run_(DispatchId(control, L"Run")) {}
  ~ComScriptHost() override {
    if (code_) code_->Release();
    control_->Release();
  }
  ComScriptHost(const ComScriptHost&) = delete;
  ComScriptHost& operator=(const ComScriptHost&) = delete;

  std::optional<ScriptValue> Run(const std::string& function,
                                 const std::vector<ScriptValue>& values) override {
    std::vector<VARIANT> args;
    // The function's name is Run's first argument, and the script arguments follow it.
    args.push_back(TextArg(function));
    for (const ScriptValue& value : values) {
      if (value.isText) {
        args.push_back(TextArg(value.text));
      } else {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        // The fractional part is dropped, so 3.7 goes as 3.
        v.lVal = LONG(value.number);
        args.push_back(v);
      }
    }
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = InvokeId(control_, run_, DISPATCH_METHOD, args, &result);
    // Only a refused argument count is retried, and only when the global object can be had. The
    // function's name is dropped from the arguments, since it is looked up as the member to call.
    if (hr == DISP_E_BADPARAMCOUNT && CodeObject()) {
      VariantClear(&result);
      const std::u16string name = GbkToUtf16(function);
      std::vector<VARIANT> functionArgs(args.begin() + 1, args.end());
      hr = InvokeId(code_, DispatchId(code_, reinterpret_cast<const wchar_t*>(name.c_str())),
                    DISPATCH_METHOD, functionArgs, &result);
    }
    const bool ok = SUCCEEDED(hr);
    // Cleared once, after both attempts: `functionArgs` shares the same BSTRs, so clearing it as
    // well would free them twice.
    ClearArgs(args);
    std::optional<ScriptValue> out;
    if (ok) {
      // Text comes back as text, and anything else is changed in place to a double. A successful
      // call whose result cannot become a number still yields no value.
      if (result.vt == VT_BSTR) {
        out = ScriptValue::Text(BstrText(result.bstrVal));
      } else if (SUCCEEDED(VariantChangeType(&result, &result, 0, VT_R8))) {
        out = ScriptValue{false, {}, result.dblVal};
      }
    }
    VariantClear(&result);
    return out;
  }

 private:
  // The script's global object, fetched on first use.
  IDispatch* CodeObject() {
    // Cached. The AddRef keeps the object alive once VariantClear drops the variant's reference,
    // and a failed fetch is tried again on the next call.
    if (code_) return code_;
    std::vector<VARIANT> none;
    VARIANT v;
    VariantInit(&v);
    if (Invoke(control_, DispatchId(control_, L"CodeObject"), DISPATCH_PROPERTYGET, none, &v) &&
        v.vt == VT_DISPATCH && v.pdispVal) {
      code_ = v.pdispVal;
      code_->AddRef();
    }
    VariantClear(&v);
    return code_;
  }

  IDispatch* control_;
  DISPID run_;
  IDispatch* code_ = nullptr;
};

// Returns the first ProgID that both resolves and creates an IDispatch, or null when neither does.
IDispatch* CreateScriptControl() {
  // The control's registered name, then the short one.
  for (const wchar_t* progId : {L"MSScriptControl.ScriptControl", L"ScriptControl"}) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid))) continue;
    IDispatch* control = nullptr;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                   IID_IDispatch, reinterpret_cast<void**>(&control))) &&
        control)
      return control;
  }
  return nullptr;
}

}  // namespace

// Must succeed on the thread before a host is created there, and each success needs a matching
// LeaveScriptApartment.
bool EnterScriptApartment() { return SUCCEEDED(CoInitialize(nullptr)); }

void LeaveScriptApartment() { CoUninitialize(); }

// The language is set before the code is added, and the code is not added if that fails. On either
// failure the control is released and null is returned.
std::shared_ptr<ScriptHost> CreateScriptControlHost(const std::string& code) {
  IDispatch* control = CreateScriptControl();
  if (!control) return nullptr;
  std::vector<VARIANT> language{TextArg("JScript")};
  const bool languageSet =
      Invoke(control, DispatchId(control, L"Language"), DISPATCH_PROPERTYPUT, language, nullptr);
  ClearArgs(language);
  std::vector<VARIANT> script{TextArg(code)};
  const bool added = languageSet && Invoke(control, DispatchId(control, L"AddCode"),
                                           DISPATCH_METHOD, script, nullptr);
  ClearArgs(script);
  if (!added) {
    control->Release();
    return nullptr;
  }
  return std::make_shared<ComScriptHost>(control);
}

}  // namespace tk
