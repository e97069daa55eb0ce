# The internet classes (afxinet.h, wininet.h) run over libcurl.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(platform PRIVATE PkgConfig::CURL)
