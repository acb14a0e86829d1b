// A sample event handler: runs for every event that no handler list names (the three frequent
// events aside). With the logic plug-in's event object (app.kovaEvent) it tells of each mount:
// the event and its object at beforeMount and afterMount, and at afterMount the placed frames
// with their server data. Without it (a host without the plug-in) it records the event and the
// host's error display setting through the host's call.
var kovaEvent = app.kovaEvent;
if (kovaEvent) {
  var name = kovaEvent.getValue("event");
  if (name == "beforeMount" || name == "afterMount")
    record(name + " objectID " + kovaEvent.getValue("objectID"));
  if (name == "afterMount") {
    var items = kovaEvent.allPageItems;
    items.sort(function (a, b) { return a.id - b.id; });
    for (var i = 0; i < items.length; ++i)
      record("  " + items[i].kind + " " + items[i].id + ": " + items[i].kovaPageData);
  }
} else {
  record("event " + call("get", "event"));
  record("showError " + call("get", "showError"));
}
