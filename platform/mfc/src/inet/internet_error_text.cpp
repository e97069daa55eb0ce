/*
 * Turns an error code into a fixed English sentence by a linear search of one constant table. The
 * table is built at compile time and never written, so lookups share no mutable state and need
 * neither a lock nor a set order of calls. The result points into static storage, or is nullptr
 * when no row matches.
 */
#include "internet_error_text.h"

#include <wininet.h>

#include <array>

namespace lumora::platform::inet {
namespace {

// One row of the table; text points to a string literal, so a row owns nothing.
struct ErrorText {
  DWORD code;
  const char* text;
};

// The size must follow the rows: a 38th row without raising it does not compile, while too large a
// size compiles and fills the rest with rows of code 0 and a null text. The search relies on no
// order, so a new row can go anywhere, but of a code listed twice only the first text would ever
// be found.
constexpr std::array<ErrorText, 37> kTexts = {{
    {ERROR_INTERNET_OUT_OF_HANDLES, "No more Internet handles can be allocated"},
    {ERROR_INTERNET_TIMEOUT, "The operation timed out"},
    {ERROR_INTERNET_EXTENDED_ERROR, "The server returned extended information"},
    {ERROR_INTERNET_INTERNAL_ERROR, "An internal error occurred in the Internet functions"},
    {ERROR_INTERNET_INVALID_URL, "The URL is invalid"},
    {ERROR_INTERNET_UNRECOGNIZED_SCHEME, "The URL does not use a recognized protocol"},
    {ERROR_INTERNET_NAME_NOT_RESOLVED, "The server name or address could not be resolved"},
    {ERROR_INTERNET_PROTOCOL_NOT_FOUND, "A protocol with the required capabilities was not found"},
    {ERROR_INTERNET_INVALID_OPTION, "The option is invalid"},
    {ERROR_INTERNET_BAD_OPTION_LENGTH, "The length is incorrect for the option type"},
    {ERROR_INTERNET_OPTION_NOT_SETTABLE, "The option value cannot be set"},
    {ERROR_INTERNET_SHUTDOWN, "Internet support is being shut down"},
    {ERROR_INTERNET_INCORRECT_USER_NAME, "The user name is not allowed"},
    {ERROR_INTERNET_INCORRECT_PASSWORD, "The password is not allowed"},
    {ERROR_INTERNET_LOGIN_FAILURE, "The login request was denied"},
    {ERROR_INTERNET_INVALID_OPERATION, "The requested operation is invalid"},
    {ERROR_INTERNET_OPERATION_CANCELLED, "The operation was canceled, usually because the handle was closed"},
    {ERROR_INTERNET_INCORRECT_HANDLE_TYPE, "The handle is of the wrong type for the operation"},
    {ERROR_INTERNET_INCORRECT_HANDLE_STATE, "The operation cannot be carried out in the handle's current state"},
    {ERROR_INTERNET_CANNOT_CONNECT, "A connection with the server could not be established"},
    {ERROR_INTERNET_CONNECTION_ABORTED, "The connection with the server was terminated abnormally"},
    {ERROR_INTERNET_CONNECTION_RESET, "The connection with the server was reset"},
    {ERROR_INTERNET_FORCE_RETRY, "The request must be sent again"},
    {ERROR_INTERNET_SEC_CERT_DATE_INVALID, "The server certificate has expired or is not yet valid"},
    {ERROR_INTERNET_SEC_CERT_CN_INVALID, "The server certificate names a different host"},
    {ERROR_INTERNET_INVALID_CA, "The server certificate was issued by an authority that is not trusted"},
    {ERROR_INTERNET_SEC_CERT_REV_FAILED, "The revocation of the server certificate could not be checked"},
    {ERROR_HTTP_HEADER_NOT_FOUND, "The requested header could not be located"},
    {ERROR_HTTP_DOWNLEVEL_SERVER, "The server did not return any headers"},
    {ERROR_HTTP_INVALID_SERVER_RESPONSE, "The server response could not be parsed"},
    {ERROR_HTTP_INVALID_HEADER, "The supplied header is invalid"},
    {ERROR_HTTP_INVALID_QUERY_REQUEST, "The request made to HttpQueryInfo is invalid"},
    {ERROR_HTTP_HEADER_ALREADY_EXISTS, "The header could not be added because it already exists"},
    {ERROR_HTTP_REDIRECT_FAILED, "The redirection failed"},
    {ERROR_INTERNET_SECURITY_CHANNEL_ERROR, "A secure channel could not be established with the server"},
    {ERROR_INTERNET_DISCONNECTED, "The Internet connection has been lost"},
    {ERROR_INTERNET_SERVER_UNREACHABLE, "The server is unreachable"},
}};

}  // namespace

// The pointer stays valid for the life of the program and must not be freed. Callers have to test
// it before using it as a string: ERROR_NOT_ENOUGH_MEMORY, which ConfigureHeaders hands to Fail,
// has no row here.
const char* InternetErrorText(DWORD code) {
  for (const auto& entry : kTexts)
    if (entry.code == code) return entry.text;
  // ERROR_SUCCESS has no row either and ends here.
  return nullptr;
}

}  // namespace lumora::platform::inet
