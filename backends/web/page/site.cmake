# The page: vermo.js and vermo.wasm with the page's script linked in, and beside them the files
# a static host serves with it, all written into VERMO_WEB_SITE. A test build (VERMO_WEB_TEST)
# adds the hooks its browser tests drive; the release build has none.
set(VERMO_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "The folder the page is written into")
option(VERMO_WEB_TEST "Build the page with the browser tests' hooks" OFF)
set(page ${CMAKE_SOURCE_DIR}/backends/web/page)

add_executable(vermo ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_link_libraries(vermo PRIVATE vermo_game vermo_web)
# The page's script, one concern a file; web_page.js pulls in the others. SHELL: keeps CMake
# from folding the repeated flag into one.
set(page_scripts web_page.js web_menus.js web_input.js web_dialogs.js web_storage.js web_grid.js)
list(TRANSFORM page_scripts PREPEND ${page}/)
foreach(script ${page_scripts})
    target_link_options(vermo PRIVATE "SHELL:--js-library ${script}")
endforeach()
# Modal forms, message boxes and the records' lock keep their handler waiting: Asyncify,
# limited to the calls that can wait.
target_link_options(vermo PRIVATE
    -sASYNCIFY
    "-sASYNCIFY_IMPORTS=['vermo_msgbox','vermo_form_wait','vermo_lock_try','vermo_pause']"
    # The page's events; listed, as nothing of the game's own calls them.
    "-sEXPORTED_FUNCTIONS=['_malloc','_free','_vermo_start','_vermo_on_mouse','_vermo_on_touch','_vermo_on_touch_cancel','_vermo_on_menu','_vermo_on_close','_vermo_on_tick','_vermo_on_press','_vermo_on_idle','_vermo_grid_cells','_vermo_on_hide','_vermo_centred_along','_vermo_kept_within']"
    -sENVIRONMENT=web
    -sFILESYSTEM=0
    -sINCOMING_MODULE_JS_API=['onRuntimeInitialized','vermoTestBuild']
)
if(VERMO_WEB_TEST)
    target_link_options(vermo PRIVATE --pre-js ${page}/test_hooks.js)
    set_property(TARGET vermo APPEND PROPERTY LINK_DEPENDS ${page}/test_hooks.js)
endif()
set_property(TARGET vermo APPEND PROPERTY LINK_DEPENDS ${page_scripts})
# Linked beside the build; the site gets them under names that carry their content's hash.
set(staged ${CMAKE_BINARY_DIR}/staged)
set_target_properties(vermo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linked)

set(fonts /usr/share/fonts/truetype/liberation2)
# The fonts cut to what the game writes and what a player may type in a name (Latin, Latin-1,
# Cyrillic, the usual punctuation and "№"), as WOFF2: Debian's fontTools, with its brotli.
find_program(VERMO_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(VERMO_PYTHON python3 REQUIRED)
set(font_subset --flavor=woff2 --layout-features=* --drop-tables+=FFTM
    "--unicodes=U+0020-007E,U+00A0-00FF,U+0400-045F,U+0490-0491,U+2013-2014,U+2018-201E,U+2022,U+2026,U+2116")
set(page_files index.html page.css manifest.webmanifest sw.js)
list(TRANSFORM page_files PREPEND ${page}/)
add_custom_target(vermo_site ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${staged}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${CMAKE_BINARY_DIR}/linked/vermo.js ${CMAKE_BINARY_DIR}/linked/vermo.wasm ${staged}
    COMMAND ${VERMO_PYTHON} -m fontTools.subset ${fonts}/LiberationSans-Regular.ttf ${font_subset}
            --output-file=${staged}/LiberationSans-Regular.woff2
    COMMAND ${VERMO_PYTHON} -m fontTools.subset ${fonts}/LiberationSans-Italic.ttf ${font_subset}
            --output-file=${staged}/LiberationSans-Italic.woff2
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-liberation2/copyright ${staged}/LICENSE-fonts.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/vermo.ico ${staged}
    COMMAND node ${page}/make-icons.mjs ${CMAKE_SOURCE_DIR}/assets/vermo.ico ${staged}
    COMMAND node ${page}/make-site.mjs ${staged} ${VERMO_WEB_SITE}
    DEPENDS vermo ${page_files} ${page}/make-icons.mjs ${page}/make-site.mjs
    COMMENT "Writing the page into ${VERMO_WEB_SITE}"
    VERBATIM
)
