// A sample event handler: runs for every event that no handler list names (the three frequent
// events aside), records the event and the host's error display setting.
record("event " + call("get", "event"));
record("showError " + call("get", "showError"));
