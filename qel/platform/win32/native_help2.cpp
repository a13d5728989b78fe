// The Help 2 registration services on Windows, over their COM objects: the session class
// HxRegisterSession and the registration objects it hands out. The three interfaces are
// dual (automation) interfaces; they are called through IDispatch by member name, so that
// the calls depend on the documented names and argument lists and not on the order of
// the interfaces' tables. Where the session class is not registered (most machines, Wine)
// no session is created and every operation of the registration fails.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <utility>
#include <vector>

#include "qel/platform/help2.h"
#include "qel/platform/win32/wide.h"

namespace qel {

namespace {

constexpr CLSID kHxRegisterSessionClass = {0x31411219, 0xA502, 0x11D2, {0xBB, 0xCA, 0x00, 0xC0, 0x4F, 0x8E, 0xC2, 0x94}};
constexpr IID kIHxRegisterSession = {0x31411218, 0xA502, 0x11D2, {0xBB, 0xCA, 0x00, 0xC0, 0x4F, 0x8E, 0xC2, 0x94}};
constexpr IID kIHxRegister = {0x314111BC, 0xA502, 0x11D2, {0xBB, 0xCA, 0x00, 0xC0, 0x4F, 0x8E, 0xC2, 0x94}};
constexpr IID kIHxPlugIn = {0x314111DA, 0xA502, 0x11D2, {0xBB, 0xCA, 0x00, 0xC0, 0x4F, 0x8E, 0xC2, 0x94}};

// COM on the calling thread for as long as any object of the services lives: initialized
// when the session is created, and uninitialized after the last object is released when
// this initialization was the one that counted.
class ComApartment {
 public:
  ComApartment() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialized_;
};

// An automation object held by one reference, released (before the apartment it lives
// in) when the holder goes.
class DispatchRef {
 public:
  DispatchRef(IDispatch* object, std::shared_ptr<ComApartment> apartment) : object_(object), apartment_(std::move(apartment)) {}
  ~DispatchRef() {
    if (object_) object_->Release();
  }
  DispatchRef(const DispatchRef&) = delete;
  DispatchRef& operator=(const DispatchRef&) = delete;

  IDispatch* Get() const { return object_; }
  const std::shared_ptr<ComApartment>& Apartment() const { return apartment_; }

 private:
  IDispatch* object_;
  std::shared_ptr<ComApartment> apartment_;
};

// The arguments of one automation call, in the order of the member's declaration; they
// are handed to Invoke in reverse, as IDispatch expects.
class DispatchArguments {
 public:
  DispatchArguments() = default;
  ~DispatchArguments() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  DispatchArguments(const DispatchArguments&) = delete;
  DispatchArguments& operator=(const DispatchArguments&) = delete;

  DispatchArguments& Text(std::string_view text) {
    VARIANT& value = next();
    const std::wstring wide = ToWide(text);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *this;
  }
  DispatchArguments& Integer(std::int32_t number) {
    VARIANT& value = next();
    value.vt = VT_I4;
    value.lVal = number;
    return *this;
  }
  DISPPARAMS Parameters() {
    return DISPPARAMS{values_.empty() ? nullptr : values_.data(), nullptr, static_cast<UINT>(values_.size()), 0};
  }

 private:
  VARIANT& next() {
    values_.insert(values_.begin(), VARIANT{});
    VariantInit(&values_.front());
    return values_.front();
  }

  std::vector<VARIANT> values_;
};

// Calls a method of an automation object by name; true when it reported success.
bool invoke(IDispatch* object, const wchar_t* member, DispatchArguments& arguments, VARIANT* result = nullptr) {
  LPOLESTR name = const_cast<LPOLESTR>(member);
  DISPID id = 0;
  if (FAILED(object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) return false;
  DISPPARAMS parameters = arguments.Parameters();
  EXCEPINFO exception{};
  UINT argumentError = 0;
  const HRESULT status =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, result, &exception, &argumentError);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return SUCCEEDED(status);
}

bool invoke(IDispatch* object, const wchar_t* member) {
  DispatchArguments none;
  return invoke(object, member, none);
}

// The object queried for an interface, as the dispatch interface it is (a dual interface
// starts with IDispatch's table); nullptr when it does not support it.
IDispatch* queryDispatch(IUnknown* object, const IID& interfaceId) {
  void* queried = nullptr;
  if (FAILED(object->QueryInterface(interfaceId, &queried))) return nullptr;
  return static_cast<IDispatch*>(queried);
}

class ComRegister final : public IHxRegister {
 public:
  explicit ComRegister(IDispatch* object, std::shared_ptr<ComApartment> apartment) : object_(object, std::move(apartment)) {}

  bool RegisterNamespace(std::string_view nameSpace, std::string_view collection, std::string_view description) override {
    DispatchArguments arguments;
    arguments.Text(nameSpace).Text(collection).Text(description);
    return invoke(object_.Get(), L"RegisterNamespace", arguments);
  }
  bool RemoveNamespace(std::string_view nameSpace) override {
    DispatchArguments arguments;
    arguments.Text(nameSpace);
    return invoke(object_.Get(), L"RemoveNamespace", arguments);
  }
  bool RegisterHelpFileSet(const Help2FileSet& files) override {
    DispatchArguments arguments;
    arguments.Text(files.nameSpace).Text(files.identifier).Integer(files.languageId);
    arguments.Text(files.hxsFile).Text(files.hxiFile).Text(files.hxqFile).Text(files.hxrFile);
    arguments.Integer(files.hxsMediaLocation).Integer(files.hxqMediaLocation).Integer(files.hxrMediaLocation);
    arguments.Integer(files.hxiMediaLocation);
    return invoke(object_.Get(), L"RegisterHelpFileSet", arguments);
  }
  bool RemoveHelpFile(std::string_view nameSpace, std::string_view identifier, int languageId) override {
    DispatchArguments arguments;
    arguments.Text(nameSpace).Text(identifier).Integer(languageId);
    return invoke(object_.Get(), L"RemoveHelpFile", arguments);
  }

 private:
  DispatchRef object_;
};

class ComPlugIn final : public IHxPlugIn {
 public:
  explicit ComPlugIn(IDispatch* object, std::shared_ptr<ComApartment> apartment) : object_(object, std::move(apartment)) {}

  bool RegisterHelpPlugIn(std::string_view productNamespace, std::string_view productToc, std::string_view nameSpace,
                          std::string_view toc, std::string_view attributeFile, std::int32_t options) override {
    DispatchArguments arguments;
    arguments.Text(productNamespace).Text(productToc).Text(nameSpace).Text(toc).Text(attributeFile).Integer(options);
    return invoke(object_.Get(), L"RegisterHelpPlugIn", arguments);
  }
  bool RemoveHelpPlugIn(std::string_view productNamespace, std::string_view productToc, std::string_view nameSpace,
                        std::string_view toc, std::string_view attributeFile) override {
    DispatchArguments arguments;
    arguments.Text(productNamespace).Text(productToc).Text(nameSpace).Text(toc).Text(attributeFile);
    return invoke(object_.Get(), L"RemoveHelpPlugIn", arguments);
  }

 private:
  DispatchRef object_;
};

class ComRegistrationObject final : public IHxRegistrationObject {
 public:
  explicit ComRegistrationObject(IDispatch* object, std::shared_ptr<ComApartment> apartment)
      : object_(object, std::move(apartment)) {}

  std::shared_ptr<IHxRegister> QueryRegister() override {
    IDispatch* queried = queryDispatch(object_.Get(), kIHxRegister);
    return queried ? std::make_shared<ComRegister>(queried, object_.Apartment()) : nullptr;
  }
  std::shared_ptr<IHxPlugIn> QueryPlugIn() override {
    IDispatch* queried = queryDispatch(object_.Get(), kIHxPlugIn);
    return queried ? std::make_shared<ComPlugIn>(queried, object_.Apartment()) : nullptr;
  }

 private:
  DispatchRef object_;
};

class ComRegisterSession final : public IHxRegisterSession {
 public:
  explicit ComRegisterSession(IDispatch* object, std::shared_ptr<ComApartment> apartment)
      : object_(object, std::move(apartment)) {}

  bool CreateTransaction(std::string_view transactionId) override {
    DispatchArguments arguments;
    arguments.Text(transactionId);
    return invoke(object_.Get(), L"CreateTransaction", arguments);
  }
  bool CommitTransaction() override { return invoke(object_.Get(), L"CommitTransaction"); }

  std::shared_ptr<IHxRegistrationObject> GetRegistrationObject(THxRegistrationKind kind) override {
    DispatchArguments arguments;
    arguments.Integer(static_cast<std::int32_t>(kind));
    VARIANT result;
    VariantInit(&result);
    std::shared_ptr<IHxRegistrationObject> object;
    if (invoke(object_.Get(), L"GetRegistrationObject", arguments, &result) && result.vt == VT_DISPATCH && result.pdispVal) {
      result.pdispVal->AddRef();
      object = std::make_shared<ComRegistrationObject>(result.pdispVal, object_.Apartment());
    }
    VariantClear(&result);
    return object;
  }

 private:
  DispatchRef object_;
};

class ComHelp2Services final : public Help2Services {
 public:
  std::shared_ptr<IHxRegisterSession> CreateRegisterSession() override {
    auto apartment = std::make_shared<ComApartment>();
    void* session = nullptr;
    if (FAILED(CoCreateInstance(kHxRegisterSessionClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                kIHxRegisterSession, &session)) ||
        !session)
      return nullptr;
    return std::make_shared<ComRegisterSession>(static_cast<IDispatch*>(session), std::move(apartment));
  }
};

}  // namespace

std::unique_ptr<Help2Services> CreateNativeHelp2Services() { return std::make_unique<ComHelp2Services>(); }

}  // namespace qel
