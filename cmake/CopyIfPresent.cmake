# cmake -DFROM=folder -DTO=folder -DFILES=A,B -P CopyIfPresent.cmake
# Copies each file that FROM has; names each one it lacks, so that a missing file is seen.
string(REPLACE "," ";" FILES "${FILES}")
foreach(f IN LISTS FILES)
  if(EXISTS "${FROM}/${f}")
    file(COPY_FILE "${FROM}/${f}" "${TO}/${f}" ONLY_IF_DIFFERENT)
  else()
    file(REMOVE "${TO}/${f}")
    message(WARNING "setup disk: ${f} is missing: the build made no ${FROM}/${f}")
  endif()
endforeach()
