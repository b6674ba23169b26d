# Turns a PEM bundle into a C++ source holding it (run with -DIN=bundle -DOUT=source).
file(READ "${IN}" pem)
string(REGEX MATCHALL "-----BEGIN CERTIFICATE-----[^-]+-----END CERTIFICATE-----" certs "${pem}")
list(LENGTH certs count)
if(count EQUAL 0)
  message(FATAL_ERROR "no certificates in ${IN}")
endif()
list(JOIN certs "\n" joined)
file(WRITE "${OUT}.tmp"
"// Generated from ${IN} at build time: the built-in trust anchors (${count} certificates).
#include <string_view>

namespace vestria {
namespace {
constexpr char kTrustPem[] = R\"vestria_pem(${joined}
)vestria_pem\";
} // namespace

std::string_view builtin_trust_pem() { return std::string_view(kTrustPem, sizeof(kTrustPem) - 1); }
int builtin_trust_anchor_count() { return ${count}; }

} // namespace vestria
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
