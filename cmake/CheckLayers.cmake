# The one-way layers of the source tree, checked from the includes (a private link cannot hide
# a system header, so the build alone would let game code include SQLite or SDL). Run as
#   cmake -DSRC=<repo>/src -P CheckLayers.cmake
# by the ctest test `layers`; prints every include against the order and fails if there is one.
#
# A file's folder is the first folder under src/, or for src/platform the folder under it
# (platform/render/gl and platform/sound/mixer count as folders of their own), and for the
# app's backends their own folder (app/backends/sdl). A folder may
# include its own headers and those of the folders listed for it, by their path from src/.

# --- the order, top down -------------------------------------------------------------------
set(GAME progress audio ads crosspromo battle frontend retention scene)
set(PLATFORM_ALL platform/engine platform/content platform/store platform/device platform/ui
    platform/fx platform/sound platform/net platform/adsdk platform/physics platform/vehicle
    platform/weapon platform/render platform/window platform/render/gl platform/sound/mixer)
# What game code may use of the platform: the interfaces, never a concrete service or a backend.
set(PLATFORM_INTERFACES platform/engine platform/content platform/store platform/device
    platform/ui platform/fx platform/sound platform/net platform/adsdk platform/physics
    platform/vehicle platform/weapon platform/render)
set(CONCRETE_SERVICES
    platform/store/SqlitePreferenceStore.h platform/store/MemoryPreferenceStore.h
    platform/net/CurlHttpClient.h platform/device/DesktopDevice.h platform/device/FakeDevice.h
    platform/adsdk/AdSandbox.h platform/adsdk/SandboxNetworks.h platform/adsdk/SandboxSettings.h)

# The app sees the platform's backends only through its own backends, each in its folder.
set(MAY_app                  app/backends/sdl app/backends/headless content ${GAME}
                             ${PLATFORM_INTERFACES})
set(MAY_app/backends/sdl     app content ${GAME} ${PLATFORM_ALL})
set(MAY_app/backends/headless app ${PLATFORM_INTERFACES})
set(MAY_content    ${GAME} ${PLATFORM_INTERFACES})
set(MAY_scene      battle audio ads progress ${PLATFORM_INTERFACES})
set(MAY_retention  frontend audio ads crosspromo progress ${PLATFORM_INTERFACES})
set(MAY_frontend   audio ads crosspromo progress ${PLATFORM_INTERFACES})
set(MAY_battle     audio ads progress ${PLATFORM_INTERFACES})
set(MAY_crosspromo progress ${PLATFORM_INTERFACES})
set(MAY_ads        progress ${PLATFORM_INTERFACES})
set(MAY_audio      progress ${PLATFORM_INTERFACES})
set(MAY_progress   ${PLATFORM_INTERFACES})

set(MAY_platform/sound/mixer platform/sound platform/engine)
set(MAY_platform/render/gl   platform/render platform/ui platform/fx platform/content
                             platform/net platform/engine)
set(MAY_platform/window      "")
set(MAY_platform/render      platform/ui platform/fx platform/content platform/net platform/engine)
set(MAY_platform/weapon      platform/vehicle platform/physics platform/fx platform/engine)
set(MAY_platform/vehicle     platform/physics platform/fx platform/engine)
set(MAY_platform/physics     platform/engine)
set(MAY_platform/adsdk       platform/device platform/engine)
set(MAY_platform/net         platform/ui platform/engine)
foreach(f platform/content platform/store platform/device platform/ui platform/fx platform/sound)
  set(MAY_${f} platform/engine)
endforeach()
set(MAY_platform/engine "")

# The libraries outside the standard one, by their headers, and the folders that may see them.
set(LIB_SDL     "^(SDL[^/]*\\.h|SDL2/)")
set(LIB_GL      "^(GL/|GLES[0-9]*/|EGL/|KHR/)")
set(LIB_X11     "^X11/")
set(LIB_BULLET  "^(bt[A-Za-z0-9]*\\.h|BulletCollision/|BulletDynamics/|LinearMath/|Bullet[A-Za-z]*/)")
set(LIB_SQLITE  "^sqlite3")
set(LIB_CURL    "^curl/")
set(LIB_STB     "^(stb/)?stb_")
set(LIB_PICTURE "^(png\\.h|spng\\.h|jpeglib\\.h|turbojpeg\\.h)")
set(LIB_ZLIB    "^zlib\\.h")
set(LIB_XXHASH  "^xxhash\\.h")
set(LIB_GLTF    "^tiny_gltf\\.h")
set(LIBS SDL GL X11 BULLET SQLITE CURL STB PICTURE ZLIB XXHASH GLTF)
set(SEES_SDL     platform/window platform/sound/mixer)
set(SEES_GL      platform/window platform/render/gl)
set(SEES_X11     platform/window)
set(SEES_BULLET  platform/physics platform/vehicle)
set(SEES_SQLITE  platform/store)
set(SEES_CURL    platform/net)
set(SEES_STB     platform/net platform/render)
set(SEES_PICTURE platform/net)
set(SEES_ZLIB    app)
set(SEES_XXHASH  app)
set(SEES_GLTF    platform/render)

# --- the check -------------------------------------------------------------------------------
function(folder_of path out)
  if(path MATCHES "^app/backends/([^/]+)/")
    set(${out} "app/backends/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^platform/(render/gl|sound/mixer)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<repo>/src -P CheckLayers.cmake")
endif()
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
list(SORT files)
set(faults 0)
foreach(file ${files})
  folder_of(${file} from)
  if(NOT DEFINED MAY_${from})
    message("${file}: a folder the layers do not know (${from}); add it to cmake/CheckLayers.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind ${CMAKE_MATCH_1})
    set(header ${CMAKE_MATCH_2})
    if(kind STREQUAL "<")
      foreach(lib ${LIBS})
        if(header MATCHES "${LIB_${lib}}")
          list(FIND SEES_${lib} ${from} seen)
          if(seen EQUAL -1)
            message("${file}: includes <${header}>; only ${SEES_${lib}} may")
            math(EXPR faults "${faults} + 1")
          endif()
        endif()
      endforeach()
      continue()
    endif()
    folder_of(${header} to)
    if(to STREQUAL "" OR NOT EXISTS ${SRC}/${header})
      message("${file}: includes \"${header}\", which is not a path from src/")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    list(FIND MAY_${from} ${to} allowed)
    list(FIND CONCRETE_SERVICES ${header} concrete)
    if(allowed EQUAL -1)
      message("${file}: ${from} may not include ${header} (${to})")
      math(EXPR faults "${faults} + 1")
    elseif(NOT concrete EQUAL -1 AND NOT from MATCHES "^(app|app/.*|platform/.*)$"
           AND NOT (from STREQUAL "content" AND header MATCHES "^platform/adsdk/"))
      message("${file}: ${from} may not include the concrete service ${header}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes against the layers in ${count} files")
endif()
message("layers: ${count} files, every include in order")
