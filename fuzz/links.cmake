# Makes <DIR>/fuzz_<name> a link to <DIR>/q4_fuzz for each name in NAMES, and removes the
# other fuzz_* there (harnesses taken away, or programs of an older build).
file(GLOB old ${DIR}/fuzz_*)
if(old)
  file(REMOVE ${old})
endif()
foreach(n ${NAMES})
  file(CREATE_LINK q4_fuzz ${DIR}/fuzz_${n} SYMBOLIC)
endforeach()
