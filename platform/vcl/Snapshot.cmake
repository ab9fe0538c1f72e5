# The bitmap and memory stream of the snapshot path; the bitmap's handle lives in the platform layer.
target_sources(vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Bitmap.cpp ${CMAKE_CURRENT_LIST_DIR}/MemoryStream.cpp)
target_link_libraries(vcl PUBLIC winapi)
