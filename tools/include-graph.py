#!/usr/bin/env python3
"""Counts the include graph of a source tree's folders.

    tools/include-graph.py [--root discwriter] [--layers "app|app/frame;tools;..."] [--list]

Reads every #include "..." line of the .h, .cpp and .rc files below the root and finds the
included file by its name: first beside the including file, then anywhere below the root
(includes of files outside the root, such as the engine's headers or the resource ids, are
not edges). Folders are the including file's folder relative to the root.

It prints:
  - the include lines from one folder to another, per pair of folders;
  - the includes that run back up the layer order (the layers are given top first, folders of
    one layer joined by |; without --layers the order is read from the group of the same name
    in tools/cmake/CheckIncludeOrder.cmake; folders in no layer are not counted);
  - the loops across folders: groups of folders that reach each other through includes, with
    the include lines between the members of each group;
  - the include lines that name a path with "../", and the files that have one;
  - the definitions of a free function App() (a line starting a definition "... App()").
"""
import argparse
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
APP_DEFINITION = re.compile(r'^[A-Za-z_][\w:<>\s&*]*[&*\s]App\(\)\s*(\{.*)?$')


def source_files(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(('.h', '.cpp', '.rc')):
                yield os.path.join(folder, name)


def layers_from_check(repo, root):
    """The layer list named after the root's last folder in CheckIncludeOrder.cmake."""
    path = os.path.join(repo, 'tools', 'cmake', 'CheckIncludeOrder.cmake')
    group = os.path.basename(os.path.normpath(root))
    try:
        text = open(path, encoding='utf-8').read()
    except OSError:
        return None
    match = re.search(r'set\(%s_layers\s+(.*?)\)' % re.escape(group), text, re.S)
    if not match:
        return None
    layers = re.findall(r'"([^"]+)"', match.group(1))
    prefix = group + '/'
    return [[f[len(prefix):] if f.startswith(prefix) else f for f in layer.split('|')]
            for layer in layers]


def strongly_connected(nodes, edges):
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            groups.append(sorted(group))

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return groups


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default='discwriter', help='tree to count (default discwriter)')
    parser.add_argument('--layers', help='layer order, top first: "a|b;c;d"')
    parser.add_argument('--list', action='store_true', help='print each upward and "../" include')
    args = parser.parse_args()

    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    root = os.path.normpath(args.root if os.path.isabs(args.root) else os.path.join(os.getcwd(), args.root))
    if not os.path.isdir(root):
        sys.exit('No folder %s' % root)

    files = list(source_files(root))
    by_name = collections.defaultdict(set)
    for path in files:
        by_name[os.path.basename(path)].add(os.path.dirname(path))

    def folder_of(directory):
        rel = os.path.relpath(directory, root)
        return '.' if rel == '.' else rel.replace(os.sep, '/')

    pair_lines = collections.Counter()
    edges = collections.defaultdict(set)
    dotdot_lines, dotdot_files = [], set()
    app_definitions = []
    lines_by_pair = collections.defaultdict(list)
    for path in files:
        here = os.path.dirname(path)
        source = folder_of(here)
        rel_path = os.path.relpath(path, repo) if path.startswith(repo) else path
        with open(path, encoding='utf-8', errors='replace') as handle:
            for number, line in enumerate(handle, 1):
                if APP_DEFINITION.match(line.rstrip('\n')):
                    app_definitions.append('%s:%d' % (rel_path, number))
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                if '../' in included:
                    dotdot_lines.append('%s:%d: %s' % (rel_path, number, included))
                    dotdot_files.add(rel_path)
                name = os.path.basename(included)
                if os.path.exists(os.path.join(here, name)):
                    target = source
                else:
                    homes = by_name.get(name)
                    if not homes:
                        continue
                    if len(homes) > 1:
                        print('warning: %s is in %d folders; counted in %s' % (name, len(homes), sorted(homes)[0]))
                    target = folder_of(sorted(homes)[0])
                if target != source:
                    pair_lines[(source, target)] += 1
                    edges[source].add(target)
                    lines_by_pair[(source, target)].append('%s:%d: %s' % (rel_path, number, included))

    if args.layers:
        layers = [layer.split('|') for layer in args.layers.split(';') if layer]
    else:
        layers = layers_from_check(repo, root)
    rank = {}
    for position, layer in enumerate(layers or []):
        for folder in layer:
            rank[folder] = position

    print('Include graph of %s: %d files' % (os.path.relpath(root, repo), len(files)))
    print('Include lines between folders:')
    for (source, target), count in sorted(pair_lines.items()):
        print('  %-22s -> %-22s %4d' % (source, target, count))

    upward = [(s, t) for (s, t) in pair_lines if s in rank and t in rank and rank[t] < rank[s]]
    unplaced = sorted({f for pair in pair_lines for f in pair} - set(rank)) if layers else []
    if layers:
        print('Layer order, top first: %s' % '  >  '.join('|'.join(layer) for layer in layers))
        if unplaced:
            print('Folders in no layer (not counted): %s' % ', '.join(unplaced))
        print('Includes running back up a layer: %d lines, %d folder arrows'
              % (sum(pair_lines[p] for p in upward), len(upward)))
        for source, target in sorted(upward):
            print('  %s -> %s (%d)' % (source, target, pair_lines[(source, target)]))
            if args.list:
                for entry in lines_by_pair[(source, target)]:
                    print('      ' + entry)
    else:
        print('Includes running back up a layer: no layer order given')

    folders = {f for pair in pair_lines for f in pair}
    loops = [group for group in strongly_connected(folders, edges) if len(group) > 1]
    loop_lines = 0
    for group in loops:
        loop_lines += sum(count for (s, t), count in pair_lines.items() if s in group and t in group)
    print('Loops across folders: %d (%d include lines inside them)' % (len(loops), loop_lines))
    for group in loops:
        print('  ' + ' <-> '.join(group))

    print('Include lines with "../": %d in %d files' % (len(dotdot_lines), len(dotdot_files)))
    if args.list:
        for entry in dotdot_lines:
            print('  ' + entry)
    print('App() definitions: %d' % len(app_definitions))
    for entry in app_definitions:
        print('  ' + entry)


if __name__ == '__main__':
    main()
