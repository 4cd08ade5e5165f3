// The ids of the index page's elements: index.html spells them, shell.cmake
// checks the two agree both ways, and the script and the tests read them here.
export const ids = {
  data: "index-data",
  summary: "summary",
  search: "search",
  onlyMatching: "onlyMatching",
  searchNote: "searchNote",
  failuresHead: "failuresHead",
  failures: "failures",
  groupsHead: "groupsHead",
  groups: "groups",
  skippedHead: "skippedHead",
  skipped: "skipped",
  ladderHead: "ladderHead",
  ladderNote: "ladderNote",
  lanes: "lanes",
  rows: "rows",
  viewerHead: "viewerHead",
  viewerInfo: "viewerInfo",
  viewerOpen: "viewerOpen",
  viewer: "viewer",
};
