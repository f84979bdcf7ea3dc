#pragma once
// Zyn::IServer: the service interface both web API clients answer, and the
// request records they read. Main thread only.

#include "cloud/base/unknown.h"
#include "cloud/base/zyn_string.h"

#include <cstdint>

namespace Zyn {

class IAsyncOperation;
class IContainer;
class IUnknown;
class IWebCredentials;
class Url;

inline constexpr Iid kIidServer = iidFromText("{076B42DB-2E5F-443B-8B4B-B347E158FEB9}");

struct Credentials {
    String userName;
    String password;
    // The access token; for the sign-in request the client identifier.
    String token;
};

struct ProductQuery : Credentials {
    String productFilter;
    bool upgrade = false;
};

struct ContentQuery : Credentials {
    String productId;
    String contentId;
    bool extension = false;
};

class IServer : public IUnknown {
public:
    virtual std::int32_t getProtocolKind() = 0;
    // Each request: an operation in state 1 for the caller (count 1), or a failed placeholder.
    virtual IAsyncOperation* requestProductList(const ProductQuery& query) = 0;
    // A product list (count 1) read from a finished operation's result, or null.
    virtual IContainer* getProductList(IUnknown* result) = 0;
    virtual IAsyncOperation* requestExtensionList(const ProductQuery& query) = 0;
    virtual IContainer* getExtensionList(IUnknown* result) = 0;
    // New credentials (count 1), or null.
    virtual IWebCredentials* getServiceCredentials() = 0;
    virtual void makeContentUrl(Url& url, const ContentQuery& query) = 0;
    virtual IAsyncOperation* requestVersion(const ContentQuery& query) = 0;
    // Null when the client offers none.
    virtual IAsyncOperation* requestContentDownload(const ContentQuery& query) = 0;

protected:
    ~IServer() = default;
};

}  // namespace Zyn
