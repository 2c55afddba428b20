# Assembles the site beside the program the build wrote there: the page, the manifest, the icons
# rendered from the game's SVG icon, and the service worker with its cache named after the
# SHA-256 of everything it serves. Run by the build: cmake -DSITE= -DWEB= -DICON= -DVERSION= -P
set(served index.html page.js manifest.webmanifest icon.svg icon-192.png icon-512.png
           turret-defense.js turret-defense.wasm turret-defense.data)
foreach(file index.html page.js manifest.webmanifest)
  configure_file("${WEB}/${file}" "${SITE}/${file}" COPYONLY)
endforeach()
configure_file("${ICON}" "${SITE}/icon.svg" COPYONLY)
# The pages the game links to (the privacy policy), served beside it.
get_filename_component(content "${ICON}/../.." ABSOLUTE)
file(COPY "${content}/Web" DESTINATION "${SITE}/content")
file(GLOB_RECURSE pages RELATIVE "${SITE}" "${SITE}/content/*")
list(APPEND served ${pages})
foreach(size 192 512)
  execute_process(COMMAND rsvg-convert -w ${size} -h ${size} -o "${SITE}/icon-${size}.png" "${ICON}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not render the ${size}-pixel icon")
  endif()
endforeach()
set(digests "")
foreach(file ${served})
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 CACHE_VERSION "${digests}")
string(SUBSTRING "${CACHE_VERSION}" 0 16 CACHE_VERSION)
set(CACHE_NAME "turret-defense-${VERSION}-${CACHE_VERSION}")
list(TRANSFORM served PREPEND "\"./")
list(TRANSFORM served APPEND "\"")
list(JOIN served ", " SERVED_FILES)
configure_file("${WEB}/service-worker.js" "${SITE}/service-worker.js" @ONLY)
