# Precompiled headers for the libraries with many sources that include the toolkit's, the standard library's and
# the JSON or HTTP library's headers: the core (its sources and the C++ of every QML file) and the sample platform.
# Measured per source they save a tenth of its compile; elsewhere making them costs more than they save.
option(VESTRIA_PCH "Precompile the common system headers of the larger libraries" ON)

set(VESTRIA_PCH_STD
  <algorithm> <atomic> <chrono> <cstdint> <cstdlib> <filesystem> <functional> <map> <memory> <mutex> <optional>
  <string> <string_view> <thread> <utility> <variant> <vector>)
set(VESTRIA_PCH_QT_CORE <QObject> <QString> <QVariant> <QVariantList> <QVariantMap> <QPointer> <QTimer>)
set(VESTRIA_PCH_QT_QUICK <QQmlEngine> <QQuickItem> <QQuickWindow> <QGuiApplication>)
set(VESTRIA_PCH_JSON <nlohmann/json.hpp>)
set(VESTRIA_PCH_HTTP <httplib.h>)

# vestria_precompile(<target> <set>...): the sets are STD, QT_CORE, QT_QUICK, JSON, HTTP.
function(vestria_precompile target)
  if(NOT VESTRIA_PCH)
    return()
  endif()
  set(headers "")
  foreach(set ${ARGN})
    list(APPEND headers ${VESTRIA_PCH_${set}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
