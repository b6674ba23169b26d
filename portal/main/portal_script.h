// The script injected into every page of the portal window: theme, contrast normaliser, session.
#pragma once

#include "portal/launch/portal_launch.h"

#include <optional>
#include <string>
#include <string_view>

namespace vestria::portal {

// A double-quoted script string literal of `text`, safe anywhere in a script or an inline <script>:
// JSON escaping with every non-ASCII character as \uXXXX (U+2028/U+2029 included) and "<" as \u003c.
// Invalid UTF-8 becomes U+FFFD.
std::string js_string_literal(std::string_view text);

// Theme-apply script, a blank line, and the light-theme contrast normaliser; ends with a line feed.
std::string theme_script(std::string_view theme_id);
// The contrast normaliser alone (one immediately invoked function).
const std::string &contrast_normaliser_script();
// Writes the login into pages of the platform origin (the origin of `origin_address`) and adds the bearer
// header to their /api/ent/ fetches; does nothing in any other document.
std::string session_script(const PortalSession &session, std::string_view origin_address);
// Without a session: removes, in pages of the platform origin, the login an earlier portal run stored.
std::string no_session_script(std::string_view origin_address);

std::string compose_init_script(std::string_view theme_id, const std::optional<PortalSession> &session,
                                std::string_view origin_address);

} // namespace vestria::portal
