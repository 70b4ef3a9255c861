// How the window's pictures travel to the X server.
#pragma once

// Has the toolkit send the window's pictures to the X server inside its requests rather than
// through shared memory. With shared memory every repaint first waits for the server to answer
// that it has finished reading the last one, a round trip that, on a loaded machine, waits for
// the server to be scheduled; the game's repaints are a few small bands, which the requests
// carry at no more cost. A choice the player made in the environment (QT_XCB_NO_MITSHM) stands.
// Call before the application object is made.
void PreferImagesInRequests();
