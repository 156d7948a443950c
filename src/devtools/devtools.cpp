// The tools of the developer: the host simulator, the debug boards and the authoring views.
