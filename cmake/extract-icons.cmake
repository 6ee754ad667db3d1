# cmake -DICO=<file.ico> -DOUT=<folder> -P extract-icons.cmake
# Writes <folder>/talvok-<size>.png for 16, 24, 32, 48 and 256 px: the icon's
# true-colour images, taken out of the Windows icon as they are, so both
# programs show the same pictures. icotool writes no time into the files.
file(REMOVE_RECURSE ${OUT}/ico)
file(MAKE_DIRECTORY ${OUT}/ico)
execute_process(COMMAND icotool -x -o ${OUT}/ico ${ICO} RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
  message(FATAL_ERROR "icotool could not read ${ICO}")
endif()
foreach(size 16 24 32 48 256)
  file(GLOB image ${OUT}/ico/*_${size}x${size}x32.png)
  if(NOT image)
    message(FATAL_ERROR "${ICO} has no ${size} px true-colour image")
  endif()
  file(COPY_FILE ${image} ${OUT}/talvok-${size}.png ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE ${OUT}/ico)
